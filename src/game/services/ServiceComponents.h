// Registers the ad managers and the analytics manager under their template names.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterServiceComponents(engine::ComponentRegistry& registry);
