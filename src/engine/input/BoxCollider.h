// A box hit area in its object's local space, found by rays from the camera.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;  // normalised
};

class BoxCollider : public Component {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    // Distance along the ray to the box, or a negative number when it misses.
    float Intersect(const Ray& ray) const;
    glm::vec3 WorldCenter() const;
    void Load(PropReader& props) override;
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    float distance = 0.0f;
    glm::vec3 point{0.0f};
};

class Physics {
public:
    // The nearest active box hit by the ray within maxDistance.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e9f);
};

}  // namespace engine
