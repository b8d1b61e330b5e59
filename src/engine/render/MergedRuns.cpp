// Merging runs of one mesh into world space and telling when a run must be merged again.
#include "engine/render/MergedRuns.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Keeps merged copies of draw runs under a key of camera slot, list, mesh and ordinal. In a frame,
// Find marks a run as used, Update compares it with its last members and merges again on a
// difference, and DropUnused then removes the unmarked runs. The merge buffers are shared, so a
// result must be uploaded before the next merging Update overwrites it.
MergedRuns::Run& MergedRuns::Find(int slot, int list, const Mesh* mesh, int ordinal) {
    Run& run = runs_[{slot, list, mesh, ordinal}];
    run.used_ = true;
    return run;
}

bool MergedRuns::Update(Run& run, const DrawItem* items, size_t n, bool force) {
    const Mesh& m = *items[0].mesh;
    // Needs at least one item. The size check keeps the loop below within the stored members.
    bool same = !force && run.meshSerial_ == m.Serial() && run.meshVersion_ == m.Version() && run.models_.size() == n;
    for (size_t k = 0; same && k < n; ++k)
        same = run.models_[k] == items[k].model && run.colors_[2 * k] == items[k].material->color &&
               run.colors_[2 * k + 1] == items[k].material->Emission();
    if (same) return false;
    vertices_.clear();
    indices_.clear();
    vertices_.reserve(m.vertices.size() * n);
    indices_.reserve(m.indices.size() * n);
    run.models_.resize(n);
    run.colors_.resize(2 * n);
    for (size_t k = 0; k < n; ++k) {
        const glm::mat4& model = items[k].model;
        // The inverse transpose keeps normals perpendicular to the surface under uneven scale.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        const glm::vec4 color = items[k].material->color, emission = items[k].material->Emission();
        // Shifts this member's indices past the earlier ones: with 24 vertices per mesh, index 3
        // of the second becomes 27.
        const uint32_t base = uint32_t(vertices_.size());
        for (const Vertex& v : m.vertices)
            vertices_.push_back({glm::vec3(model * glm::vec4(v.position, 1.0f)), normal * v.normal, v.uv, color, emission});
        for (uint32_t i : m.indices) indices_.push_back(base + i);
        run.models_[k] = model;
        run.colors_[2 * k] = color;
        run.colors_[2 * k + 1] = emission;
    }
    run.meshSerial_ = m.Serial();
    run.meshVersion_ = m.Version();
    return true;
}

void MergedRuns::DropUnused() {
    std::erase_if(runs_, [](const auto& e) { return !e.second.used_; });
    for (auto& [key, run] : runs_) run.used_ = false;
}

}  // namespace engine
