// Directional light settings and look-up.
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"

namespace engine {
namespace {
std::vector<Light*>& Lights() {
    static std::vector<Light*> all;
    return all;
}
}  // namespace

glm::vec3 Light::Direction() const { return glm::normalize(transform().Rotation() * glm::vec3(0, 0, -1)); }

void Light::Awake() { Lights().push_back(this); }

void Light::OnDestroy() {
    auto& all = Lights();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Light* Light::Main() {
    for (Light* l : Lights())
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
