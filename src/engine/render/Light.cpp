// Directional light settings and look-up.
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

// Turns a light's rotation into the direction it shines, from local -Z, and finds the main light.
// A light joins the runtime's registry on waking and leaves it when destroyed, so the look-up only
// walks that list and may end in null.
glm::vec3 Light::Direction() const { return glm::normalize(transform().Rotation() * glm::vec3(0, 0, -1)); }

void Light::Awake() { runtime().Render().lights.Add(this); }

void Light::OnDestroy() { runtime().Render().lights.Remove(this); }

Light* Light::Main(const Runtime& rt) {
    for (Light* l : rt.Render().lights.All())
        if (l->IsActiveAndEnabled()) return l;
    return nullptr;
}

void Light::Load(PropReader& p) {
    glm::vec4 c;
    if (p.Color("color", c)) color = glm::vec3(c);
    p.Float("intensity", intensity);
    if (p.Color("ambient", c)) ambient = glm::vec3(c);
}

}  // namespace engine
