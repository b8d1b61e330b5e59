// Registers the player data subsystem's components under their template names.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterPlayerDataComponents(engine::ComponentRegistry& registry);
