// A camera: the view and projection a frame is drawn with, and the maps between screen and world.
// Looks along its local -Z with +Y up. Screen points are pixels from the bottom left.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/input/BoxCollider.h"

namespace engine {

class Runtime;

class Camera : public Component {
public:
    // Read as fields; every change goes through a setter, which tells the runtime when the view
    // really changed.
    const bool& orthographic = orthographic_;
    const float& orthographicSize = orthographicSize_;  // half the view height in world units
    const float& fieldOfView = fieldOfView_;            // vertical, degrees
    const float& nearClip = nearClip_;
    const float& farClip = farClip_;
    const glm::vec4& backgroundColor = backgroundColor_;
    const int& depth = depth_;  // cameras draw in increasing depth
    const bool& clearColor = clearColor_;
    // Bit k set: draws renderers of layer k. A camera for screens only sets 0 and draws no meshes.
    const int& cullingMask = cullingMask_;
    void SetOrthographic(bool on) { SetAndMarkChanged(orthographic_, on); }
    void SetOrthographicSize(float size) { SetAndMarkChanged(orthographicSize_, size); }
    void SetFieldOfView(float degrees) { SetAndMarkChanged(fieldOfView_, degrees); }
    void SetNearClip(float d) { SetAndMarkChanged(nearClip_, d); }
    void SetFarClip(float d) { SetAndMarkChanged(farClip_, d); }
    void SetBackgroundColor(const glm::vec4& c) { SetAndMarkChanged(backgroundColor_, c); }
    void SetDepth(int d) { SetAndMarkChanged(depth_, d); }
    void SetClearColor(bool on) { SetAndMarkChanged(clearColor_, on); }
    void SetCullingMask(int mask) { SetAndMarkChanged(cullingMask_, mask); }

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    float Aspect() const;

    Ray ScreenPointToRay(const glm::vec2& screen) const;
    // x, y in screen pixels; z is the distance in front of the camera.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

    void Awake() override;
    void OnDestroy() override;
    void Load(PropReader& props) override;

    // The runtime's active camera tagged as the main one, else its first active one (the current
    // runtime's, for the game).
    static Camera* Main();
    static Camera* Main(const Runtime& rt);
    bool isMain = false;
    // Every active, enabled camera of the runtime in the order they draw (increasing depth, then creation).
    static std::vector<Camera*> ActiveCameras(const Runtime& rt);

private:
    bool orthographic_ = true;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float nearClip_ = 0.1f;
    float farClip_ = 200.0f;
    glm::vec4 backgroundColor_{0.1f, 0.1f, 0.12f, 1.0f};
    int depth_ = 0;
    bool clearColor_ = true;
    int cullingMask_ = -1;
};

}  // namespace engine
