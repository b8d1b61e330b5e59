// Triangle geometry: positions, normals and texture coordinates, indexed; read from OBJ text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

class Mesh {
public:
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    glm::vec3 BoundsMin() const { return min_; }
    glm::vec3 BoundsMax() const { return max_; }
    glm::vec3 BoundsCenter() const { return (min_ + max_) * 0.5f; }
    // Recomputes the bounds and marks the GPU copy stale; call after editing the arrays.
    void Changed();
    uint64_t Version() const { return version_; }
    // Unique to this mesh for the life of the process (an address may be reused by a later one).
    uint64_t Serial() const { return serial_; }
    size_t TriangleCount() const { return indices.size() / 3; }
    // A closed surface, every edge shared by exactly two triangles wound the same way: its back faces
    // can never be seen, so the renderer skips them. Worked out by Changed().
    bool Closed() const { return closed_; }

    // Triangles and polygons of an OBJ file (v, vt, vn, f; negative indices allowed). Faces without
    // normals get flat ones. Returns null and sets `error` on malformed input.
    static std::shared_ptr<Mesh> FromObj(const std::string& text, std::string* error = nullptr);

    // The renderer keeps its buffers here; opaque to everyone else.
    mutable std::shared_ptr<void> deviceData;

private:
    glm::vec3 min_{0.0f}, max_{0.0f};
    uint64_t version_ = 1;
    uint64_t serial_ = NextSerial();
    bool closed_ = false;
    static uint64_t NextSerial();
};

}  // namespace engine
