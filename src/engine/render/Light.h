// The scene's directional light and ambient term; the first active one lights every camera.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Runtime;

class Light : public Component {
public:
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    glm::vec3 ambient{0.35f};

    // Light travels along the object's forward (-Z).
    glm::vec3 Direction() const;

    void Awake() override;
    void OnDestroy() override;
    void Load(PropReader& props) override;

    // The runtime's first active light.
    static Light* Main(const Runtime& rt);
};

}  // namespace engine
