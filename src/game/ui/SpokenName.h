// What a screen reader calls a button that shows only an icon: a key of the localisation table
// (module UIHall unless named), said when the keys focus the button. A label text on the button still wins.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/config/DTLocalization.h"

class SpokenName : public engine::Component {
public:
    std::string key;
    DTLocalization::LocalizationModuleType module = DTLocalization::LocalizationModuleType::Uihall;
    // Values for the text's "{0}", "{1}", ... (a shop cell's number), given by the screen.
    std::vector<std::string> args;

    // The name in the player's language, "" before the table is loaded.
    std::string Text() const;

    void Load(engine::PropReader& props) override;
};
