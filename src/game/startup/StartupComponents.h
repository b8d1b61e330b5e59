// Registers the start-up procedures and the splash under their template names.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterStartupComponents(engine::ComponentRegistry& registry);
