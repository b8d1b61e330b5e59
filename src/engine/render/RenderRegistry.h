// What a runtime has to draw: its cameras, mesh renderers, lights and particle systems.
#pragma once

#include <cstdint>

#include "engine/core/ComponentList.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

struct RenderRegistry {
    ComponentList<Camera> cameras;
    ComponentList<MeshRenderer> renderers;
    ComponentList<Light> lights;
    ComponentList<ParticleSystem> particles;
    // Frames worked out by a window (ParticleSystem::CoveredOnScreen); 0 without one.
    uint64_t looks = 0;
};

}  // namespace engine
