// Ray against boxes.
#include "engine/input/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"

namespace engine {

// Finds the nearest box that a world-space ray hits across the runtime's scenes. Raycast gathers
// the colliders under each scene root, passes over inactive ones and asks Intersect for a
// distance, where a negative answer means a miss. Intersect moves the ray into the box's local
// space, so a rotated or scaled box is still tested against plain axis-aligned faces.
float BoxCollider::Intersect(const Ray& ray) const {
    const glm::mat4 world = transform().WorldMatrix();
    const glm::mat4 inv = glm::inverse(world);
    const glm::vec3 o = glm::vec3(inv * glm::vec4(ray.origin, 1.0f));
    const glm::vec3 d = glm::vec3(inv * glm::vec4(ray.direction, 0.0f));
    const glm::vec3 lo = center - size * 0.5f, hi = center + size * 0.5f;
    float tmin = -1e30f, tmax = 1e30f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these two faces cannot be divided by: it misses when it starts outside
        // them, otherwise this axis sets no limit.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return -1.0f;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1.0f;
    }
    if (tmax < 0.0f) return -1.0f;
    // A ray starting inside has a negative tmin, so the exit counts: from the centre of a unit
    // box, tmin is -0.5 and the result 0.5.
    const float tLocal = tmin >= 0.0f ? tmin : tmax;
    // Local parameter to world distance.
    const glm::vec3 hitWorld = glm::vec3(world * glm::vec4(o + d * tLocal, 1.0f));
    return glm::length(hitWorld - ray.origin);
}

glm::vec3 BoxCollider::WorldCenter() const { return transform().TransformPoint(center); }

void BoxCollider::Load(PropReader& props) {
    props.Vec3("center", center);
    props.Vec3("size", size);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    Runtime& rt = Runtime::Current();
    bool found = false;
    std::vector<BoxCollider*> boxes;
    for (size_t i = 0; i < rt.SceneCount(); ++i) {
        Scene* s = rt.SceneAt(i);
        for (size_t r = 0; r < s->RootCount(); ++r) s->Root(r)->GetComponentsInChildren<BoxCollider>(boxes);
    }
    for (BoxCollider* b : boxes) {
        if (!b->IsActiveAndEnabled()) continue;
        const float t = b->Intersect(ray);
        if (t < 0.0f || t > maxDistance) continue;
        // Testing found first keeps a distance left in hit by the caller from counting.
        if (!found || t < hit.distance) {
            found = true;
            hit.collider = b;
            hit.distance = t;
            hit.point = ray.origin + ray.direction * t;
        }
    }
    return found;
}

}  // namespace engine
