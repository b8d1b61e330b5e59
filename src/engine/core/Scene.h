// A set of root objects loaded together and unloaded together.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    size_t RootCount() const { return roots_.size(); }
    GameObject* Root(size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
    // A root by name, or an object by path from a root ("Board/Camera").
    GameObject* Find(const std::string& path) const;
    bool IsLoaded() const { return loaded_; }

private:
    friend class GameObject;
    friend class Runtime;
    std::string name_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
