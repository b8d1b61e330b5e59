// The timed animations of the board: lift, drop back, the move of a run, the drop onto the target,
// the landing effects and the nut-by-nut build of a stick.
#pragma once

#include <string>

#include "engine/task/Task.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

class LevelPlayMgr;
class StickBev;
class NutBev;

class BoardSequences {
public:
    // Resting height of a nut in a slot.
    static float SlotHeight(int slot);
    // Seconds to whole milliseconds, halves to the even neighbour.
    static int ToMs(double seconds);
    static bool ParseEase(const std::string& name, engine::Ease& out);

    static void Lift(LevelPlayMgr& mgr, StickBev& stick);
    static void DropBack(LevelPlayMgr& mgr, StickBev& stick);
    // The lists already hold the moved nuts on `target`; topPosY is the source's hover height.
    static void Move(LevelPlayMgr& mgr, StickBev& source, StickBev& target, int count, float topPosY);
    static void BuildStick(LevelPlayMgr& mgr, int stickIndex, bool bMask);
    static void Landing(NutBev& nut);
    // Turns the nut about its own up axis from a zero rotation.
    static engine::Tween Spin(NutBev& nut, float degrees, float seconds, engine::Ease ease);
};
