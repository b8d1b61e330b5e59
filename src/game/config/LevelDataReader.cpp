// Level files by address.
#include "game/config/LevelDataReader.h"

#include <memory>

#include <google/protobuf/util/json_util.h>

#include "engine/assets/AssetSystem.h"
#include "engine/platform/Log.h"
#include "game/framework/ResLoader.h"
#include "levels/LevelReader.h"
#include "levels/LevelVerifier.h"

std::string LevelDataReader::NormalLevelAddress(int levelId) {
    return "Assets/GamePlay/DataTable/level/Lv_" + std::to_string(levelId) + ".txt";
}

std::string LevelDataReader::HardLevelAddress(int levelId) {
    return "Assets/GamePlay/DataTable/levelhard/Lv_" + std::to_string(levelId) + ".txt";
}

std::string LevelDataReader::SpecialLevelAddress(int levelId) {
    return "Assets/GamePlay/DataTable/speciallevel/Lv_" + std::to_string(levelId) + ".txt";
}

bool LevelDataReader::ReadLevel(const std::string& address, ConfigPB::LevelData* level, int* levelHeight) {
    ResLoader loader;
    std::shared_ptr<engine::TextAsset> text = loader.LoadAsset<engine::TextAsset>(address);
    if (!text) {
        loader.Dispose();
        engine::Log::Error("level file " + address + ": missing or unreadable");
        return false;
    }
    ConfigPB::LevelData parsed;
    int height = 0;
    std::string error;
    bool ok = levels::ReadLevelText(text->text, &parsed, &height, &error);
    loader.Dispose();
    // A file that parses but breaks the rules would give a board that cannot be laid out or won.
    if (ok) {
        error = levels::CheckLevelRules(parsed, height, levels::kBoardLimits);
        ok = error.empty();
    }
    if (!ok) {
        engine::Log::Error("level file " + address + ": " + error);
        return false;
    }
    // The level as the game read it, one line, so a report of a strange board can be replayed.
    std::string json;
    if (google::protobuf::util::MessageToJsonString(parsed, &json).ok()) engine::Log::Info(json);
    *level = std::move(parsed);
    *levelHeight = height;
    return true;
}
