// SDL2 window, GL ES context and event pump.
#include "engine/platform/sdl/SdlBackend.h"

#include <SDL2/SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "engine/platform/Log.h"
#include "engine/render/GlRenderer.h"

namespace engine {

namespace {
enum PointerKind { kDown, kUp, kMove };
}

std::unique_ptr<SdlBackend> SdlBackend::Create(Runtime& rt, int width, int height, const std::string& title) {
    SdlOptions o;
    o.width = width;
    o.height = height;
    o.title = title;
    return Create(rt, o);
}

std::unique_ptr<SdlBackend> SdlBackend::Create(Runtime& rt, const SdlOptions& o) {
    // The EGL path gives a GL ES context on Mesa desktops and under Xvfb alike.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Touch arrives as finger events; the synthesised mouse copies would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("no display for a window (run with --headless): ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // drawing goes to an offscreen target with its own depth
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    SDL_Window* win = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!win) {
        Log::Error(std::string("cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
        Log::Error(std::string("no OpenGL ES 3.0 context: ") + SDL_GetError());
        SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_MakeCurrent(win, ctx);
#ifndef __EMSCRIPTEN__
    // A browser paces frames itself, one per display refresh.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
#endif
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->window_ = win;
    b->context_ = ctx;
    b->renderer_ = std::make_unique<GlRenderer>();
    std::string error;
    if (!b->renderer_->Init(o.msaaSamples, o.detailOnItsOwn, &error)) {
        Log::Error("the GL ES renderer cannot start: " + error);
        return nullptr;
    }
    b->runtime_ = &rt;
    // Without pads the game is played as well: with the keys and the pointer.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("no game pads: ") + SDL_GetError());
    } else {
        b->padsOn_ = true;
        // The pads present now; one plugged in later arrives as an event. Those present are
        // announced by events too, which find them open already.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) b->OpenPad(i);
    }
    b->clipboard_ = std::make_unique<SdlClipboard>();
    Clipboard::SetCurrent(b->clipboard_.get());
    b->UpdateSize(rt);
    rt.SetBackend(b.get());
    Log::Info("window " + std::to_string(b->drawW_) + "x" + std::to_string(b->drawH_) + ", " +
              std::to_string(b->renderer_->Samples()) + "x MSAA");
    return b;
}

SdlBackend::~SdlBackend() {
    if (clipboard_ && &Clipboard::Current() == clipboard_.get()) Clipboard::SetCurrent(nullptr);
    if (runtime_ && runtime_->GetBackend() == this) runtime_->SetBackend(nullptr);
    for (Pad& pad : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
    pads_.clear();
    if (padsOn_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The renderer frees its names in its own context, which another window's may have replaced.
    if (context_) SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
    renderer_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::UpdateSize(Runtime& rt) {
    SDL_Window* win = static_cast<SDL_Window*>(window_);
    SDL_GetWindowSize(win, &winW_, &winH_);
    SDL_GL_GetDrawableSize(win, &drawW_, &drawH_);
    // The game lays itself out in drawable pixels, the same units pointer positions are given in.
    rt.SetScreenSize(drawW_, drawH_);
#ifdef __EMSCRIPTEN__
    // The page may draw fewer pixels than the screen has (see pixel-ratio.js): models keep the
    // detail of the size they are seen at.
    const double screen = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
    renderer_->SetLodScale(float(std::max(1.0, screen / emscripten_get_device_pixel_ratio())));
#endif
}

void SdlBackend::QueuePointer(Runtime& rt, int kind, float x, float y) {
    // Window points, top-left origin, to drawable pixels with the origin at the bottom left.
    const float sx = winW_ > 0 ? float(drawW_) / float(winW_) : 1.0f;
    const float sy = winH_ > 0 ? float(drawH_) / float(winH_) : 1.0f;
    const glm::vec2 p(x * sx, float(drawH_) - y * sy);
    if (kind == kDown) rt.input().QueuePointerDown(p);
    else if (kind == kUp) rt.input().QueuePointerUp(p);
    else rt.input().QueuePointerMove(p);
}

namespace {
// The keys the game knows; any other is not passed on.
Key KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_TAB: return Key::Tab;
        case SDLK_BACKSPACE: return Key::Backspace;
        default: break;
    }
    if (code >= SDLK_a && code <= SDLK_z) return CharKey(char('a' + (code - SDLK_a)));
    if (code >= SDLK_0 && code <= SDLK_9) return CharKey(char('0' + (code - SDLK_0)));
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return CharKey(char('1' + (code - SDLK_KP_1)));
    if (code == SDLK_KP_0) return CharKey('0');
    return Key::None;
}

Key PadKeyOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
        case SDL_CONTROLLER_BUTTON_B: return Key::PadB;
        case SDL_CONTROLLER_BUTTON_X: return Key::PadX;
        case SDL_CONTROLLER_BUTTON_Y: return Key::PadY;
        case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
        case SDL_CONTROLLER_BUTTON_BACK: return Key::PadBack;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDown;
        default: return Key::None;
    }
}

bool IsPadArrow(Key key) {
    return key == Key::PadLeft || key == Key::PadRight || key == Key::PadUp || key == Key::PadDown;
}

// How far the stick is pushed towards `key`'s side (negative: away from it).
int Along(Key key, int x, int y) {
    switch (key) {
        case Key::PadLeft: return -x;
        case Key::PadRight: return x;
        case Key::PadUp: return -y;  // SDL's stick reads negative upwards
        case Key::PadDown: return y;
        default: return 0;
    }
}

// The direction the stick points, given the one it held: a held direction lasts until the stick
// comes back under the rest threshold, unless it is pushed further the other way round.
Key StickKey(int x, int y, Key held, int push, int rest) {
    const int ax = std::abs(x), ay = std::abs(y);
    const Key strongest = ax >= ay ? (x < 0 ? Key::PadLeft : Key::PadRight) : (y < 0 ? Key::PadUp : Key::PadDown);
    if (held != Key::None && Along(held, x, y) >= rest && (strongest == held || std::max(ax, ay) < push)) return held;
    return std::max(ax, ay) >= push ? strongest : Key::None;
}
}  // namespace

SdlBackend::Pad* SdlBackend::PadOf(int instanceId) {
    for (Pad& pad : pads_)
        if (pad.id == instanceId) return &pad;
    return nullptr;
}

void SdlBackend::OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const int id = int(SDL_JoystickGetDeviceInstanceID(deviceIndex));
    if (id < 0 || PadOf(id)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(std::string("cannot open the game pad: ") + SDL_GetError());
        return;
    }
    Pad pad;
    pad.controller = controller;
    pad.id = id;
    pads_.push_back(pad);
    const char* name = SDL_GameControllerName(controller);
    Log::Info(std::string("game pad connected: ") + (name ? name : "unnamed"));
}

void SdlBackend::ClosePad(int instanceId) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it)
        if (it->id == instanceId) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(it->controller));
            pads_.erase(it);
            Log::Info("game pad disconnected");
            return;
        }
}

void SdlBackend::Hold(Runtime& rt, Held& held, Key key) {
    if (key == held.key) return;
    held.key = key;
    if (key == Key::None) return;
    KeyPress press;
    press.key = key;
    rt.input().QueueKey(press);
    held.nextRepeat = rt.time().RealTime() + kRepeatDelay;
}

void SdlBackend::PadStick(Runtime& rt, Pad& pad) {
    Hold(rt, pad.stick, StickKey(pad.stickX, pad.stickY, pad.stick.key, kStickPush, kStickRest));
}

void SdlBackend::RepeatHeld(Runtime& rt) {
    const double now = rt.time().RealTime();
    for (Pad& pad : pads_)
        for (Held* held : {&pad.dpad, &pad.stick}) {
            if (held->key == Key::None) continue;
            if (now >= held->nextRepeat) {
                KeyPress press;
                press.key = held->key;
                press.repeat = true;
                rt.input().QueueKey(press);
                // After a stalled frame one repeat is sent, not the ones missed.
                held->nextRepeat = std::max(held->nextRepeat + kRepeatEvery, now + kRepeatEvery * 0.5);
            }
            rt.WakeAt(held->nextRepeat);
        }
}

void SdlBackend::PollEvents(Runtime& rt) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateSize(rt);
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
                // Minimised or hidden: nothing is seen, so nothing is drawn and the game holds.
                if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    rt.SetHidden(true);
                if (e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                    rt.SetHidden(false);
                // What the window showed may be gone (uncovered, moved to another screen).
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) rt.MarkLost();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    mouseDown_ = true;
                    QueuePointer(rt, kDown, float(e.button.x), float(e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && mouseDown_) {
                    mouseDown_ = false;
                    QueuePointer(rt, kUp, float(e.button.x), float(e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) QueuePointer(rt, kMove, float(e.motion.x), float(e.motion.y));
                break;
            case SDL_FINGERDOWN:
                if (fingerId_ < 0) {
                    fingerId_ = (long long)e.tfinger.fingerId;
                    QueuePointer(rt, kDown, e.tfinger.x * float(winW_), e.tfinger.y * float(winH_));
                }
                break;
            case SDL_FINGERUP:
                if ((long long)e.tfinger.fingerId == fingerId_) {
                    fingerId_ = -1;
                    QueuePointer(rt, kUp, e.tfinger.x * float(winW_), e.tfinger.y * float(winH_));
                }
                break;
            case SDL_KEYDOWN:
                if (const Key key = KeyOf(e.key.keysym.sym); key != Key::None) {
                    KeyPress press;
                    press.key = key;
                    press.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                    press.ctrl = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
                    press.repeat = e.key.repeat != 0;
                    rt.input().QueueKey(press);
                }
                break;
            case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (Pad* pad = PadOf(e.cbutton.which)) {
                    const Key key = PadKeyOf(e.cbutton.button);
                    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                    if (IsPadArrow(key)) {
                        // The d-pad holds one direction: the latest pressed, until it is let go.
                        if (down) Hold(rt, pad->dpad, key);
                        else if (pad->dpad.key == key) Hold(rt, pad->dpad, Key::None);
                    } else if (down && key != Key::None) {
                        KeyPress press;
                        press.key = key;
                        rt.input().QueueKey(press);
                    }
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (Pad* pad = PadOf(e.caxis.which)) {
                    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad->stickX = e.caxis.value;
                    else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad->stickY = e.caxis.value;
                }
                break;
            case SDL_FINGERMOTION:
                if ((long long)e.tfinger.fingerId == fingerId_)
                    QueuePointer(rt, kMove, e.tfinger.x * float(winW_), e.tfinger.y * float(winH_));
                break;
            default: break;
        }
    }
    // The stick's axes arrive one by one: where it points is read from both once they are in.
    for (Pad& pad : pads_) PadStick(rt, pad);
    RepeatHeld(rt);
}

bool SdlBackend::Render(Runtime& rt, bool changed) {
    SDL_Window* win = static_cast<SDL_Window*>(window_);
    SDL_GL_MakeCurrent(win, static_cast<SDL_GLContext>(context_));
    // The window keeps showing the last frame until another is swapped in; a browser's canvas too,
    // as long as nothing is drawn into it. What the runtime was not told of (a field written
    // straight) is looked for by working the frame out: every frame for a second after a drawn one,
    // then, the screen long still, every tenth, since working it out costs about what the game's
    // whole logic does.
    // What changed or may have changed (a particle effect) is always looked at: it draws only where
    // it shows, so a change under an opaque panel draws nothing.
    const bool must = rt.MustDraw();
    const bool look = changed || rt.MayHaveChanged() || skipped_ < kLookEveryFrame || skipped_ % kLookEvery == 0;
    if (!must && !(look && renderer_->FrameDiffers(rt, drawW_, drawH_))) {
        ++skipped_;
        renderer_->SkipFrame();
        return false;
    }
    skipped_ = 0;
    // The frame was just worked out: it is drawn as it is.
    renderer_->RenderFrame(rt, drawW_, drawH_, !must);
    SDL_GL_SwapWindow(win);
    return true;
}

bool SdlBackend::Capture(std::vector<uint8_t>& px, int& w, int& h) const {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
    if (!runtime_ || !renderer_->Capture(*runtime_, px, w, h) || w <= 0 || h <= 0) return false;
    // The picture is of the screen, which has no see-through parts.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return true;
}

bool SdlBackend::Screenshot(const std::string& path) const {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!Capture(px, w, h)) {
        Log::Error("screenshot: no frame has been drawn yet");
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
        Log::Error("screenshot: cannot write " + path);
        return false;
    }
    Log::Info("screenshot written to " + path);
    return true;
}

double SdlBackend::PaceFrame(Runtime& rt) {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const int fps = rt.time().TargetFrameRate() > 0 ? rt.time().TargetFrameRate() : 60;
    const uint64_t frame = freq / uint64_t(fps);
    uint64_t now = SDL_GetPerformanceCounter();
    if (lastFrame_ == 0) lastFrame_ = now - frame;
    // Hidden, the game holds: a few frames a second see the window shown again, or closed. Shown,
    // with nothing due before the next frame would be (nothing moving, no timer), the loop sleeps
    // until something is due or an event comes.
    const double due = rt.Hidden() ? 0.25 : rt.SecondsUntilDue();
    const uint64_t period = std::max(frame, uint64_t(due * double(freq)));
    // Asleep in the event wait: an event ends the wait of a hidden window at once; a shown one
    // ends a long sleep there but keeps its frame rate, so the event waits out at most the rest
    // of a frame.
    bool carried = false;
    if (now - lastFrame_ < period) {
        const uint64_t waitMs = (period - (now - lastFrame_)) * 1000 / freq;
        if (waitMs > 0 && SDL_WaitEventTimeout(nullptr, int(waitMs)) == 1 && !rt.Hidden()) {
            now = SDL_GetPerformanceCounter();
            if (now - lastFrame_ < frame) SDL_Delay(Uint32((frame - (now - lastFrame_)) * 1000 / freq));
        }
        now = SDL_GetPerformanceCounter();
        carried = period > frame && !rt.Hidden();
    }
    double dt = double(now - lastFrame_) / double(freq);
    lastFrame_ = now;
    // Slept through because nothing was due: no stall, the game clock takes the whole time.
    if (carried && dt > 1.0 / double(fps)) rt.time().CarryNextStep();
    // Real time stays true after a stall (a window drag, a debugger); the game clock caps its own step.
    return dt;
}

}  // namespace engine
