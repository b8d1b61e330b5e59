// Every camera's draw queue for one frame, and what they need together: the rectangle of the
// target that is multisampled (all the cameras' detail areas in one). Plain C++, no GL.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/render/RenderQueue.h"

namespace engine {

class Camera;

class FrameQueues {
public:
    // Builds a queue per camera, in their order, for a target of width × height pixels; what lies
    // wholly under `covered` may be left out.
    void Build(const std::vector<Camera*>& cameras, int width, int height, const CoveredAreas* covered = nullptr);
    size_t Count() const { return count_; }
    const RenderQueue& operator[](size_t i) const { return queues_[i]; }

    float lodScale = 1.0f;       // given to every queue (RenderQueue::lodScale)
    glm::vec4 detail = kNoArea;  // every camera's detail area together
    // That area in the target's pixels (x0, y0, x1, y1); empty (x0 >= x1) when the frame holds only
    // clear colours and backdrops.
    glm::ivec4 multisampled{0};

private:
    std::vector<RenderQueue> queues_;  // kept from frame to frame for their storage
    size_t count_ = 0;
};

}  // namespace engine
