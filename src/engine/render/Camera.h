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
    bool orthographic = true;
    float orthographicSize = 5.0f;  // half the view height in world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 200.0f;
    glm::vec4 backgroundColor{0.1f, 0.1f, 0.12f, 1.0f};
    int depth = 0;  // cameras draw in increasing depth
    bool clearColor = true;
    // Bit k set: draws renderers of layer k. A camera for screens only sets 0 and draws no meshes.
    int cullingMask = -1;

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
};

}  // namespace engine
