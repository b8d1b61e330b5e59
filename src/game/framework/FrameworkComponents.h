// Registers the framework's components under the names templates and scenes use for them.
#pragma once

namespace engine {
class ComponentRegistry;
}

void RegisterFrameworkComponents(engine::ComponentRegistry& registry);
