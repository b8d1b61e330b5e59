// Simple shapes made in code: the background quad, boxes and cylinders for fixtures and markers.
#pragma once

#include <memory>

#include "engine/render/Mesh.h"

namespace engine {

class MeshFactory {
public:
    // A w × h quad in the XY plane facing +Z, centred on the origin, uv 0..1.
    static std::shared_ptr<Mesh> Quad(float w = 1.0f, float h = 1.0f);
    static std::shared_ptr<Mesh> Box(const glm::vec3& size);
    // Upright along +Y from y = 0 to y = height; optional hole makes a ring (a washer or a nut blank).
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments, float holeRadius = 0.0f);
};

}  // namespace engine
