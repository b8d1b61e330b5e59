// Marks the object that carries the permanent managers: it and everything under it survive scene unloads.
#pragma once

#include "engine/core/Component.h"

class FrameWorkRoot : public engine::Component {
public:
    void Awake() override;
};
