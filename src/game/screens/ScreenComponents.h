// Registers every screen and the widgets screens are built from under their template names.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterScreenComponents(engine::ComponentRegistry& registry);
