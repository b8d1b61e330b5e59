// Camera maths.
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

void Camera::Awake() { runtime().Render().cameras.Add(this); }

void Camera::OnDestroy() { runtime().Render().cameras.Remove(this); }

Camera* Camera::Main() { return Main(Runtime::Current()); }

Camera* Camera::Main(const Runtime& rt) {
    Camera* first = nullptr;
    for (Camera* c : rt.Render().cameras.All()) {
        // The registry holds cameras from Awake to OnDestroy, switched off or not, so both lookups
        // filter here.
        if (!c->IsActiveAndEnabled()) continue;
        if (c->isMain) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::ActiveCameras(const Runtime& rt) {
    std::vector<Camera*> out;
    for (Camera* c : rt.Render().cameras.All())
        if (c->IsActiveAndEnabled()) out.push_back(c);
    // Stable, so cameras of equal depth keep the registry's order and do not swap between frames.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

float Camera::Aspect() const {
    const Runtime& rt = runtime();
    // A 1080x1920 screen gives 0.5625; a height of zero gives 1 instead of a division by zero.
    return rt.ScreenHeight() > 0 ? float(rt.ScreenWidth()) / float(rt.ScreenHeight()) : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    // Ignore scale: a camera's view is rigid.
    const Transform& t = transform();
    glm::mat4 rigid = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::inverse(rigid);
}

glm::mat4 Camera::ProjectionMatrix() const {
    const float a = Aspect();
    if (orthographic) {
        // Height is fixed and width follows the screen: size 5 at aspect 0.5625 shows 10 units by
        // 5.625.
        const float h = orthographicSize, w = orthographicSize * a;
        return glm::ortho(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspective(glm::radians(fieldOfView), a, nearClip, farClip);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const Runtime& rt = runtime();
    const glm::vec2 ndc(screen.x / float(rt.ScreenWidth()) * 2.0f - 1.0f,
                        screen.y / float(rt.ScreenHeight()) * 2.0f - 1.0f);
    const glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    // Unprojects the same pixel at both ends of GL's clip depth, -1 for the near plane and 1 for
    // the far one. Under perspective the results carry their own w, so each is divided by it
    // before the two are subtracted.
    glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
    nearP /= nearP.w;
    farP /= farP.w;
    return Ray{glm::vec3(nearP), glm::normalize(glm::vec3(farP - nearP))};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Runtime& rt = runtime();
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix() * view;
    // Under perspective w is zero for a point in the camera's own plane, which has no place on
    // screen; the division is skipped there.
    if (clip.w != 0.0f) clip /= clip.w;
    // The camera looks along -Z, so the negated view z is positive in front and negative behind.
    return glm::vec3((clip.x + 1.0f) * 0.5f * float(rt.ScreenWidth()), (clip.y + 1.0f) * 0.5f * float(rt.ScreenHeight()),
                     -view.z);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    Ray r = ScreenPointToRay(glm::vec2(screen));
    // Walk from the camera plane to the asked depth along the view direction.
    const glm::vec3 forward = glm::normalize(transform().Rotation() * glm::vec3(0, 0, -1));
    const glm::vec3 camPos = transform().Position();
    // The ray starts on the near plane, so that depth is already covered. With nearClip 0.1 and an
    // asked depth of 10, 9.9 remain; a slanted ray with denom 0.8 must travel 9.9 / 0.8 = 12.375
    // to cover them.
    const float along = glm::dot(r.origin - camPos, forward);
    const float denom = glm::dot(r.direction, forward);
    const float t = denom != 0.0f ? (screen.z - along) / denom : 0.0f;
    return r.origin + r.direction * t;
}

void Camera::Load(PropReader& p) {
    // Values go straight into the private fields, as the public names are const references; the
    // setters, and the change mark they make, are not used here.
    p.Bool("orthographic", orthographic_);
    p.Float("orthographicSize", orthographicSize_);
    p.Float("fieldOfView", fieldOfView_);
    p.Float("nearClip", nearClip_);
    p.Float("farClip", farClip_);
    p.Color("backgroundColor", backgroundColor_);
    p.Int("depth", depth_);
    p.Bool("clearColor", clearColor_);
    p.Int("cullingMask", cullingMask_);
    p.Bool("isMain", isMain);
}

}  // namespace engine
