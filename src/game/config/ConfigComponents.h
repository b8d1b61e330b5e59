// Registers the configuration subsystem's components under their template names.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterConfigComponents(engine::ComponentRegistry& registry);
