// Base of everything the runtime owns, and Ref<T>: the weak reference that reads null once destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Shared between an object and every Ref to it; outlives the object.
struct Life {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t InstanceId() const { return id_; }
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<Life>& LifeToken() const { return life_; }
    // Used in log lines about this object (its object name, or its class for plain objects).
    virtual std::string DebugName() const;

protected:
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<Life> life_;
    uint32_t id_;
};

// Kept across frames instead of a raw pointer: after the object is destroyed it reads as null.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) life_ = object->LifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life_(other.Token()), ptr_(other.GetUnchecked()) {}

    T* Get() const {
        auto life = life_.lock();
        return life && life->alive ? ptr_ : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // Calls fn(T&) if the object still exists; otherwise logs and does nothing.
    template <class F>
    bool With(F&& fn, const char* what = "call") const;

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    const std::weak_ptr<Life>& Token() const { return life_; }
    T* GetUnchecked() const { return ptr_; }
    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }

private:
    std::weak_ptr<Life> life_;
    T* ptr_ = nullptr;
};

void LogNullRef(const char* what);

template <class T>
template <class F>
bool Ref<T>::With(F&& fn, const char* what) const {
    if (T* p = Get()) {
        fn(*p);
        return true;
    }
    LogNullRef(what);
    return false;
}

}  // namespace engine
