// Registers the engine's own component classes for templates.
#include "engine/audio/Audio.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/input/BoxCollider.h"
#include "engine/render/Camera.h"

namespace engine {

void RegisterEngineComponents() {
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<AudioSource>("AudioSource");
}

}  // namespace engine
