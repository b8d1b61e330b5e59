// The desktop backend: an SDL2 window with a GL ES 3.0 context, the pointer (mouse and touch as one),
// the keys and game pads fed into the runtime's input, quit and resize events, and the GL renderer
// drawing each frame.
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

    // A pad's held d-pad or stick repeats its direction after kRepeatDelay, then every
    // kRepeatEvery, as a held key does. The stick counts as pushed past kStickPush of its travel
    // (of 32767) and as let go below kStickRest, so one push is one press and a resting stick,
    // never quite centred, sends nothing.
    static constexpr double kRepeatDelay = 0.4;
    static constexpr double kRepeatEvery = 0.15;
    static constexpr int kStickPush = 16384;
    static constexpr int kStickRest = 9830;
    // The game pads open now.
    size_t PadCount() const { return pads_.size(); }

    int DrawableWidth() const { return drawW_; }
    int DrawableHeight() const { return drawH_; }
    const GlRenderer& Renderer() const { return *renderer_; }

private:
    SdlBackend() = default;
    void UpdateSize(Runtime& rt);
    void QueuePointer(Runtime& rt, int kind, float x, float y);

    // A game pad: its d-pad and left stick each hold at most one direction, which repeats while held.
    struct Held {
        Key key = Key::None;
        double nextRepeat = 0.0;  // real time
    };
    struct Pad {
        void* controller = nullptr;  // SDL_GameController
        int id = -1;                 // the joystick's instance id
        int stickX = 0, stickY = 0;
        Held dpad, stick;
    };
    void OpenPad(int deviceIndex);
    void ClosePad(int instanceId);
    Pad* PadOf(int instanceId);
    void PadStick(Runtime& rt, Pad& pad);
    void Hold(Runtime& rt, Held& held, Key key);
    // Repeats what is held when its time has come, and wakes the loop for the next repeat.
    void RepeatHeld(Runtime& rt);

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
    bool padsOn_ = false;  // SDL's game controller subsystem started
    std::vector<Pad> pads_;
};

}  // namespace engine
