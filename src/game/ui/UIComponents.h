// Registers the screen manager and the sound manager under their template names.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterUIComponents(engine::ComponentRegistry& registry);
