// A named node of the object tree: transform, components, children and an active flag.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Runtime;
class Scene;

class GameObject : public Object {
public:
    // Creates an object under a parent (in the parent's runtime), or at the root of the current
    // runtime's active scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Destroys the object, its components and its children at the end of the frame.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);

    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::string DebugName() const override { return name_; }
    // "Root/Child/Grandchild", for messages and tests.
    std::string Path() const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool IsDestroying() const { return destroying_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* Parent() const { return parent_; }
    Scene* GetScene() const;
    // The runtime that made this object: its components register there and nowhere else.
    Runtime& runtime() const { return *runtime_; }
    // Moves the object under a new parent (null: to the root of its scene).
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return children_.size(); }
    GameObject* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // Child by name (first match), or by a path of names separated by '/'.
    GameObject* Find(std::string_view path) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Runtime;
    friend class Scene;
    GameObject(Runtime& runtime, std::string name);
    void PropagateActive(bool wasActive);

    std::string name_;
    bool activeSelf_ = true;
    bool destroying_ = false;
    // ActiveInHierarchy as last worked out, good while no object of its runtime has been shown,
    // hidden or moved to another parent since (the runtime's epoch counts those).
    mutable bool activeCached_ = false;
    mutable uint64_t activeEpoch_ = 0;
    Runtime* runtime_;
    Transform transform_{this};
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots; children ask their root
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
