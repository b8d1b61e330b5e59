// Keys and game pads through SDL's own event queue into a real window: what each key event
// becomes, and a pad (SDL's virtual joystick) plugged in while the window is open, its buttons,
// d-pad and left stick, unplugged again.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/sdl/SdlBackend.h"

using namespace engine;

namespace {

std::string Describe(const std::vector<KeyPress>& presses) {
    std::string s;
    for (const KeyPress& p : presses)
        s += (s.empty() ? "" : " ") + std::string(p.ctrl ? "Ctrl+" : "") + (p.shift ? "Shift+" : "") +
             KeyName(p.key) + (p.repeat ? "(repeat)" : "");
    return s.empty() ? "nothing" : s;
}

class KeysAndPadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hidden window never has the keyboard focus, without which SDL drops pad input.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SdlOptions o;
        o.width = 200;
        o.height = 300;
        o.hidden = true;
        o.vsync = false;
        backend_ = SdlBackend::Create(rt_, o);
        ASSERT_TRUE(backend_);
        rt_.StepFrames(2);  // the window's own start-up events
    }
    void TearDown() override { backend_.reset(); }

    // Every press seen over `seconds` of frames at 60 a second.
    std::vector<KeyPress> Presses(double seconds) {
        std::vector<KeyPress> seen;
        for (int i = 0, n = int(seconds * 60.0 + 0.5); i < n; ++i) {
            rt_.Step(1.0 / 60.0);
            seen.insert(seen.end(), rt_.input().KeyPresses().begin(), rt_.input().KeyPresses().end());
        }
        return seen;
    }

    Runtime rt_{RuntimeConfig{.screenWidth = 200, .screenHeight = 300, .assetRoot = "."}};
    std::unique_ptr<SdlBackend> backend_;
};

TEST_F(KeysAndPadsTest, KeyEventsBecomeTheGamesKeys) {
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        bool repeat;
        std::string want;  // as Describe writes it
    };
    const Case cases[] = {
        {SDLK_LEFT, 0, false, "Left"},
        {SDLK_RIGHT, 0, false, "Right"},
        {SDLK_UP, 0, true, "Up(repeat)"},
        {SDLK_DOWN, KMOD_NUM, false, "Down"},
        {SDLK_RETURN, 0, false, "Enter"},
        {SDLK_KP_ENTER, 0, false, "Enter"},
        {SDLK_SPACE, 0, false, "Space"},
        {SDLK_ESCAPE, 0, false, "Escape"},
        {SDLK_TAB, 0, false, "Tab"},
        {SDLK_TAB, KMOD_LSHIFT, false, "Shift+Tab"},
        {SDLK_BACKSPACE, 0, false, "Backspace"},
        {SDLK_z, 0, false, "Z"},
        {SDLK_z, KMOD_RCTRL, false, "Ctrl+Z"},
        {SDLK_a, KMOD_CAPS, true, "A(repeat)"},
        {SDLK_1, 0, false, "1"},
        {SDLK_0, 0, false, "0"},
        {SDLK_KP_7, KMOD_NUM, false, "7"},
        {SDLK_KP_0, KMOD_NUM, false, "0"},
        {SDLK_F5, 0, false, "nothing"},
        {SDLK_LSHIFT, KMOD_LSHIFT, false, "nothing"},
        {SDLK_KP_PLUS, 0, false, "nothing"},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = c.sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(c.sym);
        e.key.keysym.mod = c.mod;
        e.key.repeat = c.repeat ? 1 : 0;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        // The step that reads the event queues the press; the frame after sees it.
        rt_.Step(1.0 / 60.0);
        rt_.Step(1.0 / 60.0);
        EXPECT_EQ(Describe(rt_.input().KeyPresses()), c.want) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    }
    // A key's release passes nothing on.
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.sym = SDLK_SPACE;
    ASSERT_EQ(SDL_PushEvent(&up), 1);
    EXPECT_EQ(Describe(Presses(2.0 / 60.0)), "nothing");
}

// A virtual game pad with the buttons up to the d-pad and the left stick.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 2;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        desc.name = "Test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualPad() { Detach(); }
    bool Attached() const { return joystick_ != nullptr; }
    // Buttons in the game controller's order: the virtual pad lays its buttons out so.
    void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
    void Stick(int x, int y) {
        SDL_JoystickSetVirtualAxis(joystick_, 0, Sint16(x));
        SDL_JoystickSetVirtualAxis(joystick_, 1, Sint16(y));
    }
    void Detach() {
        if (!joystick_) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(KeysAndPadsTest, APadPluggedInWhileRunningPressesTheGamesPadKeysAndUnplugsCleanly) {
    ASSERT_EQ(backend_->PadCount(), 0u);
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    EXPECT_EQ(Describe(Presses(2.0 / 60.0)), "nothing");
    ASSERT_EQ(backend_->PadCount(), 1u) << "the plugged-in pad is opened while the window runs";

    struct Case {
        SDL_GameControllerButton button;
        const char* want;
    };
    for (const Case& c : {Case{SDL_CONTROLLER_BUTTON_A, "PadA"}, Case{SDL_CONTROLLER_BUTTON_B, "PadB"},
                          Case{SDL_CONTROLLER_BUTTON_X, "PadX"}, Case{SDL_CONTROLLER_BUTTON_Y, "PadY"},
                          Case{SDL_CONTROLLER_BUTTON_START, "PadStart"}, Case{SDL_CONTROLLER_BUTTON_BACK, "PadBack"},
                          Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, "PadLeft"}, Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "PadRight"},
                          Case{SDL_CONTROLLER_BUTTON_DPAD_UP, "PadUp"}, Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, "PadDown"},
                          Case{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "nothing"}}) {
        pad.Button(c.button, true);
        EXPECT_EQ(Describe(Presses(0.1)), c.want) << "pressed " << SDL_GameControllerGetStringForButton(c.button);
        pad.Button(c.button, false);
        EXPECT_EQ(Describe(Presses(0.1)), "nothing") << "released " << SDL_GameControllerGetStringForButton(c.button);
    }
    // A d-pad held down repeats as a held key does: first after the delay, then at the pace.
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_EQ(Describe(Presses(0.7)), "PadDown PadDown(repeat) PadDown(repeat)");
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    EXPECT_EQ(Describe(Presses(0.5)), "nothing");

    pad.Stick(20000, 0);
    Presses(0.1);
    pad.Detach();
    EXPECT_EQ(Describe(Presses(0.6)), "nothing") << "an unplugged pad held over sends nothing more";
    EXPECT_EQ(backend_->PadCount(), 0u);
}

TEST_F(KeysAndPadsTest, TheLeftStickPressesOncePerPushAndRepeatsWhileHeld) {
    VirtualPad pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    Presses(2.0 / 60.0);
    ASSERT_EQ(backend_->PadCount(), 1u);
    const int push = SdlBackend::kStickPush;
    // A stick at rest is never quite centred; within the threshold it presses nothing however long.
    for (auto [x, y] : {std::pair{1500, -2200}, std::pair{push - 800, 0}, std::pair{0, -(push - 800)}}) {
        pad.Stick(x, y);
        EXPECT_EQ(Describe(Presses(1.0)), "nothing") << x << "," << y;
    }
    // One push, one press: the stick may sag well back towards the middle (to 37 %) and come back;
    // under a quarter of its travel it is let go.
    pad.Stick(push + 500, 0);
    EXPECT_EQ(Describe(Presses(0.1)), "PadRight");
    pad.Stick(12000, 0);
    EXPECT_EQ(Describe(Presses(0.1)), "nothing");
    pad.Stick(32767, 2000);
    EXPECT_EQ(Describe(Presses(0.1)), "nothing");
    pad.Stick(8000, 0);
    EXPECT_EQ(Describe(Presses(0.1)), "nothing");
    pad.Stick(push + 500, 0);
    EXPECT_EQ(Describe(Presses(0.1)), "PadRight") << "let go below the rest threshold, a new push presses again";
    pad.Stick(0, 0);
    Presses(0.1);
    struct Case {
        int x, y;
        const char* want;
    };
    for (const Case& c : {Case{-30000, 0, "PadLeft"}, Case{0, -30000, "PadUp"}, Case{0, 32767, "PadDown"},
                          Case{-20000, 26000, "PadDown"}}) {
        pad.Stick(c.x, c.y);
        EXPECT_EQ(Describe(Presses(0.2)), c.want) << c.x << "," << c.y;
        pad.Stick(0, 0);
        EXPECT_EQ(Describe(Presses(0.2)), "nothing");
    }
    // Swung from one side to another without passing the middle: the new side is a new push.
    pad.Stick(-30000, 0);
    EXPECT_EQ(Describe(Presses(0.2)), "PadLeft");
    pad.Stick(-12000, -30000);
    EXPECT_EQ(Describe(Presses(0.2)), "PadUp");
    pad.Stick(0, 0);
    Presses(0.2);

    // Held: a repeat after 0.4 s, then every 0.15 s (at 0.4, 0.55, 0.7 and 0.85 s into one second).
    pad.Stick(-30000, 0);
    EXPECT_EQ(Describe(Presses(1.0)), "PadLeft PadLeft(repeat) PadLeft(repeat) PadLeft(repeat) PadLeft(repeat)");
    // Held on, with nothing else to do, the loop sleeps no longer than the next repeat is away.
    EXPECT_GT(rt_.SecondsUntilDue(), 0.0) << "nothing else keeps the loop awake";
    EXPECT_LE(rt_.SecondsUntilDue(), SdlBackend::kRepeatEvery + 1e-9);
    pad.Stick(0, 0);
    EXPECT_EQ(Describe(Presses(1.0)), "nothing");
    EXPECT_GT(rt_.SecondsUntilDue(), SdlBackend::kRepeatEvery) << "at rest the stick keeps nothing awake";
}

TEST(KeysAndPadsStartTest, APadPresentWhenTheWindowOpensIsOpenedWithIt) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    {
        VirtualPad pad;
        ASSERT_TRUE(pad.Attached()) << SDL_GetError();
        Runtime rt{RuntimeConfig{.screenWidth = 200, .screenHeight = 300, .assetRoot = "."}};
        SdlOptions o;
        o.width = 200;
        o.height = 300;
        o.hidden = true;
        o.vsync = false;
        auto backend = SdlBackend::Create(rt, o);
        ASSERT_TRUE(backend);
        EXPECT_EQ(backend->PadCount(), 1u);
        // Its arrival is told by an event as well, which must not open it twice.
        rt.StepFrames(3);
        EXPECT_EQ(backend->PadCount(), 1u);
        pad.Button(SDL_CONTROLLER_BUTTON_Y, true);
        rt.StepFrames(2);
        EXPECT_EQ(Describe(rt.input().KeyPresses()), "PadY");
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
