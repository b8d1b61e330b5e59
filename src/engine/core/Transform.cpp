// Transform maths and the world values cached between moves.
#include "engine/core/Transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

// Keeps local position, rotation and scale as the source of truth and derives the world values on
// demand. A setter that really changes something marks this transform and those below it stale and
// tells the runtime to redraw. The next world read goes through WorldMatrix, which refreshes the
// ancestors first and then this cache. World setters convert into the parent's space and use the
// local ones.
Transform* Transform::Parent() const {
    GameObject* p = owner_ ? owner_->Parent() : nullptr;
    return p ? &p->transform() : nullptr;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    Changed();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    if (q == localRotation_) return;
    localRotation_ = q;
    Changed();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    Changed();
}

void Transform::Changed() {
    MarkStale();
    if (owner_) owner_->runtime().MarkChanged();
}

// The early return relies on a stale transform having only stale descendants. WorldMatrix keeps
// this true, as it refreshes the parent before clearing a child's flag.
void Transform::MarkStale() const {
    if (stale_) return;
    stale_ = true;
    if (!owner_) return;
    for (size_t i = 0, n = owner_->ChildCount(); i < n; ++i) owner_->Child(i)->transform().MarkStale();
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

const glm::mat4& Transform::WorldMatrix() const {
    if (stale_) {
        if (const Transform* p = Parent()) {
            // This call has to come first: it refreshes the parent's rotation and scale, which the
            // next two lines read directly.
            world_ = p->WorldMatrix() * LocalMatrix();
            worldRotation_ = p->worldRotation_ * localRotation_;
            lossyScale_ = p->lossyScale_ * localScale_;
        } else {
            world_ = LocalMatrix();
            worldRotation_ = localRotation_;
            lossyScale_ = localScale_;
        }
        stale_ = false;
    }
    return world_;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* p = Parent();
    // Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) becomes local (2, 0,
    // 0).
    SetLocalPosition(p ? glm::vec3(glm::inverse(p->WorldMatrix()) * glm::vec4(world, 1.0f)) : world);
}

glm::quat Transform::Rotation() const {
    WorldMatrix();
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* p = Parent();
    SetLocalRotation(p ? glm::inverse(p->Rotation()) * world : world);
}

glm::vec3 Transform::LossyScale() const {
    WorldMatrix();
    return lossyScale_;
}

glm::quat Transform::EulerToQuat(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // Turns about Z first, then X, then Y. QuatToEuler depends on this order.
    return qy * qx * qz;
}

glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
    // Inverse of EulerToQuat (Y * X * Z); angles are brought into [0, 360).
    const glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    // Rounding can push the sine just past 1, where asin gives NaN.
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = ±90 degrees, Y and Z turn about the same axis, so Y takes the whole turn: (90,
        // 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        while (deg[i] < 0.0f) deg[i] += 360.0f;
        while (deg[i] >= 360.0f) deg[i] -= 360.0f;
        // A tiny negative angle such as -0.0001 has become 359.9999 by now and is read as 0.
        if (std::fabs(deg[i] - 360.0f) < 1e-3f) deg[i] = 0.0f;
    }
    return deg;
}

glm::vec3 Transform::LocalEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(EulerToQuat(d)); }
glm::vec3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(EulerToQuat(d)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

}  // namespace engine
