// Draws the particle effect on the same object as part of its screen canvas, so a burst placed on a
// screen shows in that screen's drawing order instead of in the 3D scene behind every screen.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {

class ParticleSystem;

class UiParticles : public Graphic {
public:
    // Canvas units per unit of the effect's own settings (its speed, radius, size, gravity).
    float unitsPerEffectUnit = 120.0f;

    UiParticles() { raycastTarget = false; }

    void Awake() override;
    void Populate(UiDrawList& out) const override;
    void Load(PropReader& props) override;

private:
    Ref<ParticleSystem> system_;
};

}  // namespace engine
