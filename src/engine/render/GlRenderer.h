// Draws a frame with OpenGL ES 3.0 (the same code serves WebGL 2): every active camera's meshes and
// particles into a multisampled target, then every canvas over them, then resolves it into the window.
// Needs a current GL context; the window backend owns one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderQueue.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Runtime;
class Texture;
class Mesh;
struct GpuBatch;

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int uiUploads = 0;  // screen-element vertex uploads (0 when nothing on the screens changed)
};

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders; false with a reason if the context cannot run them.
    bool Init(int samples, std::string* error);
    // Draws into the offscreen target at this size and copies the result to the window's framebuffer.
    void RenderFrame(Runtime& rt, int width, int height);
    // The last frame as RGBA rows, top row first.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    const FrameStats& Stats() const { return stats_; }
    int Samples() const { return samples_; }

private:
    struct Impl;
    void EnsureTargets(int width, int height);
    void DrawQueue(const RenderQueue& q, const glm::vec3& lightDir, const glm::vec3& lightColor, const glm::vec3& ambient);
    void DrawUi(const UiDrawList& list, int width, int height);
    unsigned TextureId(const Texture* t);
    void BindMesh(const Mesh& m);
    // Binds the merged buffers of a run of `n` items sharing one mesh, rebuilding them if it changed.
    void BindBatch(GpuBatch& b, const DrawItem* items, size_t n);
    // Resolves the multisampled frame into the single-sample target (made on first use).
    void Resolve() const;

    std::unique_ptr<Impl> impl_;
    RenderQueue queue_;
    UiDrawList ui_;
    FrameStats stats_;
    int samples_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
