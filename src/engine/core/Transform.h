// Position, rotation and scale of an object relative to its parent, and the world matrix they make,
// kept until the object or one of its parents moves.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }
    Transform* Parent() const;

    // Read as fields; every change goes through a setter, which marks this transform and everything
    // under it stale and tells the runtime the picture may have changed.
    const glm::vec3& localPosition = localPosition_;
    const glm::quat& localRotation = localRotation_;
    const glm::vec3& localScale = localScale_;
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);

    glm::mat4 LocalMatrix() const;
    const glm::mat4& WorldMatrix() const;

    glm::vec3 Position() const { return glm::vec3(WorldMatrix()[3]); }
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 LossyScale() const;

    // Euler angles in degrees, applied Z, then X, then Y (yaw last), as level designers think of them.
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    static glm::quat EulerToQuat(const glm::vec3& degrees);
    static glm::vec3 QuatToEuler(const glm::quat& q);

    // The object was moved to another parent: what it had cached was relative to the old one.
    void ParentChanged() { Changed(); }

private:
    void Changed();
    void MarkStale() const;

    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // A stale transform has stale children, so marking stops where it meets one already stale.
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 lossyScale_{1.0f};
    mutable bool stale_ = true;
};

}  // namespace engine
