// A digest of everything a frame draws (the cameras' clear colours and queues with their
// materials' looks, the particles, the light, the screens' triangles), so that a frame can be
// told apart from the last drawn one without drawing it.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Camera;
class FrameQueues;
class UiDrawList;

class FrameDigest {
public:
    void Add(const void* data, size_t bytes);
    template <class T>
    void Add(const T& value) {
        Add(&value, sizeof(T));
    }
    uint64_t Value() const { return h_; }

    static uint64_t Of(const std::vector<Camera*>& cameras, const FrameQueues& frame, const UiDrawList& ui,
                       const glm::vec3& lightDir, const glm::vec3& lightColor, const glm::vec3& ambient, int width,
                       int height);

private:
    uint64_t h_ = 1469598103934665603ull;  // FNV-1a over words
};

}  // namespace engine
