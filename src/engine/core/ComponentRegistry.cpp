// Component factory table.
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Runtime.h"

namespace engine {

// Maps names to factories, where adding a known name replaces its factory. Make returns null for
// an unknown name. Register writes to the current runtime's table, so other runtimes do not see
// the entry.
void ComponentRegistry::Add(const std::string& name, Factory factory) { table_[name] = std::move(factory); }

std::unique_ptr<Component> ComponentRegistry::Make(const std::string& name) const {
    auto it = table_.find(name);
    return it == table_.end() ? nullptr : it->second();
}

bool ComponentRegistry::Knows(const std::string& name) const { return table_.count(name) > 0; }

void ComponentRegistry::Register(const std::string& name, Factory factory) {
    Runtime::Current().ComponentTypes().Add(name, std::move(factory));
}

}  // namespace engine
