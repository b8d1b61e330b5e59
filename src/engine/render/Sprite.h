// A picture for the screen toolkit: a texture and the border that 9-slicing keeps unstretched.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture> texture;
    glm::vec4 border{0.0f};  // left, bottom, right, top in texture pixels
    glm::vec2 Size() const { return texture ? glm::vec2(texture->width, texture->height) : glm::vec2(0.0f); }
};

}  // namespace engine
