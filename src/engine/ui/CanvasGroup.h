// Fades a whole branch of screen elements and can stop it taking clicks.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    void Load(PropReader& props) override;
};

}  // namespace engine
