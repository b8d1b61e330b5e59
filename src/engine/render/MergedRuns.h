// Runs of draw items merged into world space with colours per vertex, kept from frame to frame: a
// run is merged again only when a member moves or changes colour or its mesh changes, so a still
// board uploads nothing. Plain C++; the GL renderer keeps its buffers in each run's deviceData.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderQueue.h"

namespace engine {

class Mesh;

struct MergedVertex {
    glm::vec3 position, normal;
    glm::vec2 uv;
    glm::vec4 color, emission;
};

class MergedRuns {
public:
    // The kept copy of one run.
    class Run {
    public:
        std::shared_ptr<void> deviceData;  // the backend's copy, let go with the run

    private:
        friend class MergedRuns;
        std::vector<glm::mat4> models_;  // what it was merged from
        std::vector<glm::vec4> colors_;  // main and emission colour of each member
        uint64_t meshSerial_ = 0, meshVersion_ = 0;
        bool used_ = false;
    };

    // The run of `mesh` kept under camera `slot`'s list `list` (0 opaque, 1 transparent, 2
    // backdrops) and the run's ordinal; made if new. A run not asked for in a frame is dropped.
    Run& Find(int slot, int list, const Mesh* mesh, int ordinal);
    // Merges `n` items of one mesh into Vertices() and Indices() when they are not what `run` was
    // last merged from, or when `force` (its uploaded copy is gone); true when it did.
    bool Update(Run& run, const DrawItem* items, size_t n, bool force);
    // What the last Update that returned true merged.
    const std::vector<MergedVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    // Drops the runs not found since the last call: their cameras, members or meshes are gone.
    void DropUnused();
    size_t Size() const { return runs_.size(); }

private:
    std::map<std::tuple<int, int, const Mesh*, int>, Run> runs_;
    std::vector<MergedVertex> vertices_;  // shared by every run: only the upload reads them
    std::vector<uint32_t> indices_;
};

}  // namespace engine
