// Draws a frame with OpenGL ES 3.0 (the same code serves WebGL 2) into the window: every active
// camera's meshes and particles, multisampled inside the rectangle where they are and resolved into
// place, full-screen backdrops straight into the window, then every canvas over them.
// Needs a current GL context; the window backend owns one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/FrameQueues.h"
#include "engine/render/MagnifiedTextures.h"
#include "engine/render/MergedRuns.h"
#include "engine/render/RenderQueue.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Camera;
class Runtime;
class Texture;
class Mesh;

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

    // Compiles the shaders; false with a reason if the context cannot run them. With
    // `detailOnItsOwn` the multisampled target is only as large as the scene's detail rectangle
    // (its corner at the target's origin), resolved whole into a texture that is drawn into place;
    // without, the rectangle is resolved straight into the window. The picture is the same; a CPU
    // rasteriser (the browser's, without a GPU) resolves a whole image in one fast pass but a part
    // of one pixel by pixel on one thread, which cost a third of its frame.
    bool Init(int samples, bool detailOnItsOwn, std::string* error);
    // Draws a frame of this size into the window's framebuffer (shown by the caller's swap). With
    // `workedOut`, the frame FrameDiffers just worked out (nothing changed since) is drawn as it is.
    void RenderFrame(Runtime& rt, int width, int height, bool workedOut = false);
    // Whether a frame of this size would draw anything other than the last drawn one: works the
    // frame out without drawing it, to catch what was changed without the runtime being told (a
    // field written straight), or whether what may have changed shows at all (a particle effect
    // under an opaque panel).
    bool FrameDiffers(Runtime& rt, int width, int height);
    // A frame that draws nothing: its figures are all nought.
    void SkipFrame() { stats_ = {}; }
    // Draws the frame again at the last size and reads it back, RGBA rows, top row first, before
    // it is shown; false before the first frame.
    bool Capture(Runtime& rt, std::vector<uint8_t>& rgba, int& width, int& height);
    const FrameStats& Stats() const { return stats_; }
    // Screen pixels a window pixel covers (RenderQueue::lodScale).
    void SetLodScale(float s) { frame_.lodScale = s; }
    int Samples() const { return samples_; }

private:
    struct Impl;
    void EnsureTargets(int width, int height);
    // The multisampled target (and, with the detail on its own, the texture it resolves into) of this size.
    void MakeMultisampled(glm::ivec2 size);
    // With the detail on its own: a multisampled target that holds a detail rectangle of this size.
    void FitDetailTarget(glm::ivec2 need);
    // With the detail on its own: resolves the multisampled target and draws its part that is the
    // window's rectangle `ms` into the window.
    void DrawDetail(const glm::ivec4& ms, int width, int height);
    // Works out what a frame draws into frame_, ui_ and built_.
    void BuildFrame(Runtime& rt, int width, int height);
    // One camera's queue (its index `slot` keys its merged runs): everything, or its backdrops alone.
    void DrawQueue(const RenderQueue& q, int slot, bool backdropsOnly, const glm::vec3& lightDir, const glm::vec3& lightColor,
                   const glm::vec3& ambient);
    // Draws a list's runs in order (`list` keys their merged copies with `slot`); with
    // `blendByMaterial` each material turns blending on or off itself.
    void DrawRuns(const std::vector<DrawItem>& items, const std::vector<DrawRun>& runs, int slot, int list,
                  bool blendByMaterial);
    // Binds a material's program, gloss, texture and blend function.
    void UseMaterial(const Material& m, bool blendByMaterial);
    void DrawBillboards(const RenderQueue& q, const glm::mat4& viewProj);
    void DrawUi(const UiDrawList& list, int width, int height);
    // The screen-element program, with window pixels (origin bottom left) as its positions.
    void UseScreenProgram(int width, int height);
    unsigned TextureId(const Texture* t);
    void BindMesh(const Mesh& m);
    // Binds the buffers of a merged run of `n` items sharing one mesh, uploading it again if it changed.
    void BindBatch(MergedRuns::Run& run, const DrawItem* items, size_t n);
    // Resolves a rectangle of the multisampled target into the same rectangle of framebuffer `target`.
    void ResolveInto(unsigned target, int x0, int y0, int x1, int y1);

    std::unique_ptr<Impl> impl_;
    FrameQueues frame_;
    UiDrawList ui_;
    CoveredAreas covered_;  // where ui_ paints over the 3D scene, for frame_
    // The rest of the frame worked out beside frame_ and ui_.
    struct Built {
        std::vector<Camera*> cameras;
        glm::vec3 lightDir{0.0f}, lightColor{1.0f}, ambient{0.0f};
        uint64_t digest = 0;
        // Worked out (FindMagnified) only for a frame about to be drawn.
        MagnifiedTextures magnified;
    } built_;
    FrameStats stats_;
    uint64_t drawn_ = 0;  // the digest of the last frame drawn
    bool drawnOnce_ = false;
    int samples_ = 0;
    bool detailOnItsOwn_ = false;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
