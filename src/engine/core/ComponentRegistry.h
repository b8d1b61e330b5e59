// Component classes by the names templates use for them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static void Register(const std::string& name, Factory factory);
    template <class T>
    static void Register(const std::string& name) {
        Register(name, [] { return std::make_unique<T>(); });
    }
    static std::unique_ptr<Component> Create(const std::string& name);
    static bool Has(const std::string& name);

private:
    static std::map<std::string, Factory>& Table();
};

// The engine's own components (colliders, cameras, renderers, UI widgets).
void RegisterEngineComponents();

}  // namespace engine
