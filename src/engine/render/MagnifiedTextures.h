// Which of a frame's textures every draw shows magnified (no smaller than they are): those are
// sampled without their mipmaps (the same pixels, and on a CPU rasteriser the trilinear filter
// cost about a fifth of a frame). Plain C++, no GL.
#pragma once

#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/render/FrameQueues.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Texture;

// Textures drawn in a frame, and whether every draw shows them magnified. Textures without mipmaps
// are left out: they are sampled alike either way.
using MagnifiedTextures = std::unordered_map<const Texture*, bool>;

// Whether a screen triangle shows its texture (of `texels` width and height) magnified: every
// pixel step moves at most one texel along either axis (what GL's level-of-detail test asks of the
// two derivatives). A triangle that covers no pixel says yes.
bool TriangleMagnifies(const UiVertex& a, const UiVertex& b, const UiVertex& c, const glm::vec2& texels);

// Fills `out` for a frame of width × height pixels: the cameras' queues and the screen elements.
void FindMagnified(const FrameQueues& frame, const UiDrawList& ui, int width, int height, MagnifiedTextures& out);

}  // namespace engine
