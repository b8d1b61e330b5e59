// A strip across the top of every screen telling the player, once per cause in each episode of
// failing saves, that saving fails; and, once at start, that the saved progress could not be found.
#pragma once

#include <set>
#include <string>

#include "game/ui/NoticeStrip.h"

class SaveErrorNotice : public NoticeStrip {
public:
    static constexpr double kShowSeconds = 6.0;
    // Long enough to outlast the splash, under which the record is read.
    static constexpr double kLostShowSeconds = 12.0;

    void Update() override;

    // The player's text for a cause, in their language once the tables are read.
    static std::string MessageFor(const std::string& cause);

private:
    // Causes already shown since saving last worked: a full disk is told once, not on every failed write.
    std::set<std::string> told;
    bool lostTold = false;
};
