// Behaviour attached to an object: the runtime calls Awake, Start, Update and OnDestroy.
#pragma once

#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Runtime;
class Transform;
class PropReader;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    // The runtime of the object this component is on.
    Runtime& runtime() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // True when the component is enabled and its object is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDestroy() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnApplicationQuit() {}

    // Reads the component's settings from a template; the default accepts no settings.
    virtual void Load(PropReader& props);

    std::string DebugName() const override;

protected:
    // For the setters of what shows: stores the value and tells the runtime, only when it differs.
    template <class T>
    void SetAndMarkChanged(T& field, const T& value) {
        if (field == value) return;
        field = value;
        ShownChanged();
    }
    void ShownChanged() const;

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;  // in the runtime's list of components to start
    bool destroying_ = false;
};

}  // namespace engine
