// Scene look-ups.
#include "engine/core/Scene.h"

namespace engine {

// Only the first live root named like the part before the slash is searched; a later root of that
// name never is.
GameObject* Scene::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string root = path.substr(0, slash);
    for (auto& r : roots_)
        if (r->Name() == root && !r->IsDestroying())
            return slash == std::string::npos ? r.get() : r->Find(path.substr(slash + 1));
    return nullptr;
}

}  // namespace engine
