// What a runtime has to draw: its cameras, mesh renderers, lights and particle systems.
#pragma once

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
};

}  // namespace engine
