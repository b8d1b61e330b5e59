// Screen-canvas drawing of a particle effect.
#include "engine/ui/UiParticles.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

// Draws the particles of the ParticleSystem on the same object as quads in a UiDrawList. Awake
// finds the system and marks it as drawn on the canvas; Populate reads it through the Ref and
// pushes one quad for each particle that is not fully transparent.
void UiParticles::Awake() {
    Graphic::Awake();
    ParticleSystem* ps = gameObject()->GetComponent<ParticleSystem>();
    if (!ps) return;
    system_ = ps;
    ps->drawnOnCanvas = true;
}

void UiParticles::Populate(UiDrawList& out) const {
    const ParticleSystem* ps = system_.Get();
    if (!ps || ps->Particles().empty()) return;
    // Particles live in the effect's own units around its object; the rect's pivot is where the
    // object stands on the screen.
    const glm::mat3 m = LocalToScreen();
    const glm::vec3 origin = ps->transform().Position();
    const glm::vec4 tint = DrawColor();
    out.Use(ps->texture.get());
    for (const Particle& p : ps->Particles()) {
        const glm::vec4 c = ps->ColorOf(p) * tint;
        if (c.a <= 0.0f) continue;
        // Depth is dropped: only the x and y offset from the object counts.
        const glm::vec2 centre = glm::vec2(p.position - origin) * unitsPerEffectUnit;
        const float s = ps->SizeOf(p) * 0.5f * unitsPerEffectUnit;
        // ay is ax turned by a quarter turn. A size of 1 at 120 units gives s = 60, so with no
        // spin the corners lie 60 either side of the centre.
        const glm::vec2 ax(std::cos(p.spin) * s, std::sin(p.spin) * s), ay(-ax.y, ax.x);
        auto vert = [&](glm::vec2 local, glm::vec2 uv) { return UiVertex{glm::vec2(m * glm::vec3(local, 1.0f)), uv, c}; };
        out.Quad(vert(centre - ax - ay, {0, 0}), vert(centre + ax - ay, {1, 0}), vert(centre + ax + ay, {1, 1}),
                 vert(centre - ax + ay, {0, 1}));
    }
}

void UiParticles::Load(PropReader& p) {
    Graphic::Load(p);
    p.Float("unitsPerEffectUnit", unitsPerEffectUnit);
}

}  // namespace engine
