// Component classes by the names templates use for them; each runtime has its own table.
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

    void Add(const std::string& name, Factory factory);
    template <class T>
    void Add(const std::string& name) {
        Add(name, [] { return std::make_unique<T>(); });
    }
    std::unique_ptr<Component> Make(const std::string& name) const;
    bool Knows(const std::string& name) const;

    // Into the table of the current runtime: the game's registration functions run right after it
    // is made.
    static void Register(const std::string& name, Factory factory);
    template <class T>
    static void Register(const std::string& name) {
        Register(name, [] { return std::make_unique<T>(); });
    }

private:
    std::map<std::string, Factory> table_;
};

// The engine's own components (colliders, cameras, renderers, UI widgets).
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
