// Building the cameras' queues of a frame and the rectangle they multisample.
#include "engine/render/FrameQueues.h"

namespace engine {

void FrameQueues::Build(const std::vector<Camera*>& cameras, int width, int height, const CoveredAreas* covered) {
    if (queues_.size() < cameras.size()) queues_.resize(cameras.size());
    count_ = cameras.size();
    detail = kNoArea;
    for (size_t i = 0; i < count_; ++i) {
        queues_[i].lodScale = lodScale;
        queues_[i].Build(*cameras[i], covered);
        detail = UnionOfAreas(detail, queues_[i].detail);
    }
    multisampled = AreaInPixels(detail, width, height);
}

}  // namespace engine
