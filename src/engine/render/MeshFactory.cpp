// Shapes made in code.
#include "engine/render/MeshFactory.h"

#include <cmath>

namespace engine {
namespace {

// Builds indexed triangle meshes for a quad, a box and a cylinder. Flat faces go through AddQuad,
// which appends four vertices of its own with one shared normal and splits them along the a–c
// diagonal; curved walls are written out in Cylinder. Each shape finishes with Changed(), because
// bounds and closedness are worked out there and RenderQueue reads both.
void AddQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    const uint32_t base = uint32_t(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {1, 1}});
    m.vertices.push_back({d, n, {0, 1}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

}  // namespace

std::shared_ptr<Mesh> MeshFactory::Quad(float w, float h) {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    const float x = w * 0.5f, y = h * 0.5f;
    AddQuad(*m, {-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}, {0, 0, 1});
    m->Changed();
    return m;
}

std::shared_ptr<Mesh> MeshFactory::Box(const glm::vec3& size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    const glm::vec3 h = size * 0.5f;
    // Corners 0..3 go round the back face (-Z) and 4..7 the front in the same order, so p[k + 4]
    // lies straight in front of p[k]. Faces repeat corners rather than share them, 24 vertices in
    // all, which keeps each normal flat.
    const glm::vec3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                            {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    AddQuad(*m, p[4], p[5], p[6], p[7], {0, 0, 1});
    AddQuad(*m, p[1], p[0], p[3], p[2], {0, 0, -1});
    AddQuad(*m, p[5], p[1], p[2], p[6], {1, 0, 0});
    AddQuad(*m, p[0], p[4], p[7], p[3], {-1, 0, 0});
    AddQuad(*m, p[7], p[6], p[2], p[3], {0, 1, 0});
    AddQuad(*m, p[0], p[1], p[5], p[4], {0, -1, 0});
    m->Changed();
    return m;
}

std::shared_ptr<Mesh> MeshFactory::Cylinder(float radius, float height, int segments, float hole) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    // Fewer than three sides enclose no volume, and zero would divide by zero in the step below.
    segments = segments < 3 ? 3 : segments;
    const float step = 6.28318530718f / float(segments);
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * float(i), a1 = step * float(i + 1);
        const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const glm::vec3 up(0, height, 0);
        // Outer wall, facing out.
        const uint32_t base = uint32_t(m->vertices.size());
        // Normals are radial, so neighbouring segments agree along their common edge and the wall
        // shades as round. Each segment has its own vertices, which lets u end at 1 rather than
        // wrap to 0: with 4 segments the last runs from 0.75 to 1.
        m->vertices.push_back({d0 * radius, d0, {float(i) / segments, 0}});
        m->vertices.push_back({d1 * radius, d1, {float(i + 1) / segments, 0}});
        m->vertices.push_back({d1 * radius + up, d1, {float(i + 1) / segments, 1}});
        m->vertices.push_back({d0 * radius + up, d0, {float(i) / segments, 1}});
        // Growing angle turns from +X towards +Z, which runs right to left seen from outside,
        // hence 0, 2, 1 here and 0, 1, 2 on the inner wall.
        for (uint32_t k : {0u, 2u, 1u, 0u, 3u, 2u}) m->indices.push_back(base + k);
        // Caps (rings when there is a hole).
        AddQuad(*m, d0 * hole + up, d0 * radius + up, d1 * radius + up, d1 * hole + up, {0, 1, 0});
        // With hole at 0 the two inner corners meet on the axis: the first triangle is the whole
        // slice and the second has no area.
        AddQuad(*m, d1 * hole, d1 * radius, d0 * radius, d0 * hole, {0, -1, 0});
        if (hole > 0.0f) {
            const uint32_t b = uint32_t(m->vertices.size());
            m->vertices.push_back({d0 * hole, -d0, {0, 0}});
            m->vertices.push_back({d1 * hole, -d1, {1, 0}});
            m->vertices.push_back({d1 * hole + up, -d1, {1, 1}});
            m->vertices.push_back({d0 * hole + up, -d0, {0, 1}});
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(b + k);
        }
    }
    m->Changed();
    return m;
}

}  // namespace engine
