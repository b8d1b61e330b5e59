// A runtime's list of the live components of one kind (cameras, canvases, ...), in the order they woke.
#pragma once

#include <vector>

namespace engine {

template <class T>
class ComponentList {
public:
    void Add(T* component) { items_.push_back(component); }
    void Remove(T* component) { std::erase(items_, component); }
    const std::vector<T*>& All() const { return items_; }

private:
    std::vector<T*> items_;
};

}  // namespace engine
