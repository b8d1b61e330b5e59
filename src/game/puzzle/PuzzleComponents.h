// Registers the board's component classes under their template names.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterPuzzleComponents(engine::ComponentRegistry& registry);
