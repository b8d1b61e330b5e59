// Loads the configuration table file once at start-up and builds every table accessor from it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/framework/Game.h"

class DataTableMgr : public engine::Component {
public:
    static constexpr const char* kTableAddress = "Assets/GamePlay/DataTable/all.bytes";

    // The one of the current runtime's game; null while there is none.
    static DataTableMgr* Instance() { return Game::Slot<DataTableMgr>(); }

    void Awake() override;
    void OnDestroy() override;

    // Reads and parses the table file and builds DTGlobalCfg, DTLocalization (English), DTSound,
    // DTTheme, DTSkin and DTLevelAdReward in that order, dropping any built before. False, with an
    // error in the log naming the address and the reason, when the file is missing or does not
    // parse, or when a table repeats a key (the accessors built before that table stay).
    // An empty file is refused too: it parses as a table without a single row. `why`, when given,
    // receives the logged error.
    bool InitDataTable(std::string* why = nullptr);

    // The same build from a table file's bytes, for tools and tests that hold them already.
    static bool BuildFromBytes(const std::string& bytes, const std::string& address, std::string* why = nullptr);
};
