// Fades a whole branch of screen elements and can stop it taking clicks.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    // Read as a field; set through SetAlpha, which tells the runtime when the fade changes.
    const float& alpha = alpha_;
    void SetAlpha(float a) { SetAndMarkChanged(alpha_, a); }
    bool interactable = true;
    bool blocksRaycasts = true;

    void Load(PropReader& props) override;

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
