// What the board's timed sequences need of the board: its motion settings and the points they call back.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Ease.h"

class StickBev;
class NutBev;

// The sequences hold a Ref to their host, so a board cleared mid-move ends them quietly.
class BoardSequenceHost : public engine::Component {
public:
    engine::Ease easeCancelPopDown = engine::Ease::InSine;
    float upMoveSpeed = 6.0f, upMoveSpeed2 = 8.0f, upMoveSpeed3 = 10.0f;
    float downMoveSpeed = 3.0f, downMoveSpeed2 = 3.0f, downMoveSpeed3 = 3.0f;
    int32_t XZMoveTime = 300, XZMoveTime2 = 250, XZMoveTime3 = 200;
    int32_t UpWaitTime2 = 300, UpWaitTime3 = 250, UpWaitTime4 = 200;
    engine::Ease easeDownMove = engine::Ease::InSine;
    engine::Ease easeXZMove = engine::Ease::OutSine;
    engine::Ease easeUpMove = engine::Ease::OutSine;

    // A move's source has let go of its last moving nut, then the target has received all of them.
    virtual void OnSourceReleased(StickBev* startStickBev) = 0;
    virtual void OnTargetReleased(StickBev* endStickBev) = 0;
    // The last nut of a move has landed.
    virtual void OnMoveEnded(StickBev* endStickBev) = 0;
    virtual void OnStickBuilt(StickBev* stickBev, bool bottomHoldsNut) = 0;
    // A nut of the stick's build, made in `slot` and put on top of the stick (null if none could be made).
    virtual NutBev* PlaceNut(StickBev* stickBev, int32_t color, int32_t slot) = 0;
};
