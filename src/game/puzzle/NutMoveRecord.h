// One move the player made, kept so that it can be taken back.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"

class StickBev;

struct NutMoveRecord {
    engine::Ref<StickBev> startStickBev;  // the stick the nuts left
    engine::Ref<StickBev> endStickBev;    // the stick the nuts went to
    int32_t count = 0;                    // how many nuts moved, at least 1
};
