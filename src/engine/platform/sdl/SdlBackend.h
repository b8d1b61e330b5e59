// The desktop backend: an SDL2 window with a GL ES 3.0 context, the pointer (mouse and touch as one)
// fed into the runtime's input, quit and resize events, and the GL renderer drawing each frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/sdl/SdlClipboard.h"

namespace engine {

class GlRenderer;

struct SdlOptions {
    int width = 540;   // window size in screen points; the drawable may be larger on high-DPI screens
    int height = 960;
    std::string title = "Spindle";
    bool hidden = false;     // for screenshots and benchmarks
    bool resizable = true;
    bool vsync = true;
    int msaaSamples = 4;
#ifdef __EMSCRIPTEN__
    bool detailOnItsOwn = true;  // see GlRenderer::Init
#else
    bool detailOnItsOwn = false;
#endif
};

class SdlBackend : public Backend {
public:
    // Opens the window and installs itself as the runtime's backend. Null, with the reason logged,
    // when there is no display or no GL ES 3.0.
    static std::unique_ptr<SdlBackend> Create(Runtime& rt, const SdlOptions& options);
    static std::unique_ptr<SdlBackend> Create(Runtime& rt, int width, int height, const std::string& title);
    ~SdlBackend() override;

    void PollEvents(Runtime& rt) override;
    // Draws every camera, then every canvas, and shows the frame, if its picture changed.
    bool Render(Runtime& rt, bool changed) override;
    bool QuitRequested() const override { return quit_; }
    void RequestQuit() { quit_ = true; }

    // Writes the frame as it stands (drawn once more) as a PNG; false with a logged reason on failure.
    bool Screenshot(const std::string& path) const;
    // The frame as it stands, drawn once more: RGBA rows from the top, opaque.
    bool Capture(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // Sleeps so that frames start no faster than the runtime's target frame rate; returns the real
    // seconds since the previous call (what the caller should step the runtime by).
    double PaceFrame(Runtime& rt);

    int DrawableWidth() const { return drawW_; }
    int DrawableHeight() const { return drawH_; }
    const GlRenderer& Renderer() const { return *renderer_; }

private:
    SdlBackend() = default;
    void UpdateSize(Runtime& rt);
    void QueuePointer(Runtime& rt, int kind, float x, float y);

    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<SdlClipboard> clipboard_;  // the process's clipboard while the window is open
    Runtime* runtime_ = nullptr;
    int winW_ = 0, winH_ = 0, drawW_ = 0, drawH_ = 0;
    bool quit_ = false;
    bool mouseDown_ = false;
    long long fingerId_ = -1;  // the finger that acts as the pointer
    uint64_t lastFrame_ = 0;
    static constexpr int kLookEveryFrame = 60;
    static constexpr int kLookEvery = 10;
    int skipped_ = 0;  // frames not drawn since the last drawn one
};

}  // namespace engine
