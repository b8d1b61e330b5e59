// Registers the engine's own component classes for templates.
#include "engine/core/ComponentRegistry.h"
#include "engine/input/BoxCollider.h"

namespace engine {

void RegisterEngineComponents() {
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
}

}  // namespace engine
