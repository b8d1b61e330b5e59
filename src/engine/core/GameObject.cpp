// Object tree operations.
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {

// Keeps the object tree, in which a parent owns its children and a scene owns its roots through
// unique pointers. Creation, destruction and notifications go to the object's runtime. Whether an
// object is active depends on all its ancestors, so the answer is cached against an epoch in the
// runtime, which SetActive and SetParent advance. Both read the old state before their change and
// hand it to PropagateActive, which notifies only if the result differs.
GameObject::GameObject(Runtime& runtime, std::string name) : name_(std::move(name)), runtime_(&runtime) {}

// Marks the object dead before its children and components are destroyed, so a Ref to it already
// reads null while they go; the base destructor would do so only afterwards.
GameObject::~GameObject() { MarkDead(); }

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return (parent ? parent->runtime() : Runtime::Current()).CreateObject(std::move(name), parent);
}

void GameObject::Destroy(GameObject* object) {
    if (object) object->runtime_->DestroyObject(object);
}

void GameObject::Destroy(Component* component) {
    if (component && component->gameObject()) component->runtime().DestroyComponent(component);
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

bool GameObject::ActiveInHierarchy() const {
    if (activeEpoch_ != runtime_->hierarchyEpoch_) {
        // Asking the parent refreshes its cache as well, so siblings asked later in the same epoch
        // stop there.
        activeCached_ = activeSelf_ && (!parent_ || parent_->ActiveInHierarchy());
        activeEpoch_ = runtime_->hierarchyEpoch_;
    }
    return activeCached_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = ActiveInHierarchy();
    activeSelf_ = active;
    // Makes every cached answer in this runtime stale, including those of all descendants, without
    // walking the tree.
    ++runtime_->hierarchyEpoch_;
    runtime_->MarkChanged();
    PropagateActive(was);
}

void GameObject::PropagateActive(bool wasActive) {
    const bool now = ActiveInHierarchy();
    if (now == wasActive) return;
    runtime_->NotifyActiveChanged(*this, now);
}

Scene* GameObject::GetScene() const {
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g->scene_;
}

int GameObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int from = SiblingIndex();
    if (from < 0) return;
    index = std::clamp(index, 0, int(list.size()) - 1);
    auto node = std::move(list[from]);
    list.erase(list.begin() + from);
    // The index is the final position, counted with the node already taken out: moving A to 2 in
    // A, B, C leaves B, C, and inserting at 2 gives B, C, A.
    list.insert(list.begin() + index, std::move(node));
    if (index != from) runtime_->MarkChanged();  // siblings draw in this order
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Skips empty parts, so "a//b" and "/a/b" find the same as "a/b"; an empty path returns
        // this object.
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (auto& c : at->children_)
            if (c->name_ == part) {
                next = c.get();
                // Takes the first child of that name and never goes back to try a later one with
                // the same name.
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<GameObject*>(at);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // never under its own descendant
    const bool wasActive = ActiveInHierarchy();
    // World values must be read while the old parent still applies, to be restored after the move.
    const glm::vec3 pos = transform_.Position();
    const glm::quat rot = transform_.Rotation();
    const glm::vec3 scale = transform_.LossyScale();

    std::unique_ptr<GameObject> self;
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == this) {
            // Holds ownership while the object is in neither list; erasing the entry without this
            // would destroy it.
            self = std::move(*it);
            from.erase(it);
            break;
        }
    // Read before parent_ changes, because only the old root knows the scene.
    Scene* oldScene = GetScene();
    parent_ = parent;
    ++runtime_->hierarchyEpoch_;
    if (parent) {
        scene_ = nullptr;
        parent->children_.push_back(std::move(self));
    } else {
        scene_ = oldScene;
        scene_->roots_.push_back(std::move(self));
    }
    transform_.ParentChanged();
    if (worldPositionStays) {
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
        const glm::vec3 ps = parent ? parent->transform_.LossyScale() : glm::vec3(1.0f);
        // Divides out the new parent's scale: a world scale of 6 under a parent of 2 becomes a
        // local scale of 3.
        transform_.SetLocalScale(scale / ps);
    }
    PropagateActive(wasActive);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Set before registration, since the component finds its runtime and transform through its
    // owner.
    raw->owner_ = this;
    components_.push_back(std::move(component));
    runtime_->RegisterComponent(raw);
    return raw;
}

}  // namespace engine
