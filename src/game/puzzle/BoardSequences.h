// The timed animations of the board: lift, drop back, the move of a run, the drop onto the target,
// the landing effects and the nut-by-nut build of a stick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/task/Task.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/puzzle/BoardSequenceHost.h"

class StickBev;
class NutBev;

class BoardSequences {
public:
    // Resting height of a nut in a slot.
    static float SlotHeight(int slot);
    // Seconds to whole milliseconds, halves to the even neighbour.
    static int ToMs(double seconds);
    static bool ParseEase(const std::string& name, engine::Ease& out);

    static void Lift(BoardSequenceHost& host, StickBev& stick);
    // The top nut of a full stick drops back with `easeCancelPopDown`, any other with `easeDownMove`.
    static void DropBack(BoardSequenceHost& host, StickBev& stick, int levelHeight);
    // The lists already hold the moved nuts on `target`; topPosY is the source's hover height.
    static void Move(BoardSequenceHost& host, StickBev& source, StickBev& target, int count, float topPosY);
    // Brings the stick's nuts in one by one, bottom first; 0s in `colours` are empty slots. The host
    // places each nut on the stick and is told when the last is in place.
    static void BuildStick(BoardSequenceHost& host, StickBev& stick, std::vector<int32_t> colours);
    static void Landing(NutBev& nut);
    // Turns the nut about its own up axis from a zero rotation.
    static engine::Tween Spin(NutBev& nut, float degrees, float seconds, engine::Ease ease);
};
