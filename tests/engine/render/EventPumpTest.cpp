// The window's event pump: mouse and touch reach the runtime as one pointer in drawable pixels from
// the bottom left, closing the window asks the application to quit, a hidden or minimised
// window holds the game and draws nothing until it shows again, and a still one sleeps until an
// event comes or something is due.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/platform/sdl/SdlBackend.h"

using namespace engine;

namespace {

class EventPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        SdlOptions o;
        o.width = 400;
        o.height = 800;
        o.hidden = true;
        o.vsync = false;
        backend_ = SdlBackend::Create(rt_, o);
        ASSERT_TRUE(backend_);
        rt_.StepFrames(1);  // drain the window's own start-up events
    }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.which = 0;
        Push(e);
    }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    Runtime rt_{RuntimeConfig{.screenWidth = 400, .screenHeight = 800, .assetRoot = "."}};
    std::unique_ptr<SdlBackend> backend_;
};

TEST_F(EventPumpTest, MouseAndTouchBecomeOnePointer) {
    const float sx = float(backend_->DrawableWidth()) / 400.0f, sy = float(backend_->DrawableHeight()) / 800.0f;
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    rt_.StepFrames(2);  // events read in one frame are seen by the next
    EXPECT_TRUE(rt_.input().GetMouseButton());
    EXPECT_EQ(rt_.input().MousePosition(), glm::vec2(100 * sx, float(backend_->DrawableHeight()) - 200 * sy));
    Mouse(SDL_MOUSEBUTTONUP, 100, 200);
    rt_.StepFrames(2);
    EXPECT_FALSE(rt_.input().GetMouseButton());

    // The first finger is the pointer; a second finger meanwhile changes nothing.
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f);
    rt_.StepFrames(2);
    EXPECT_TRUE(rt_.input().GetMouseButton());
    EXPECT_NEAR(rt_.input().MousePosition().x, 0.25f * float(backend_->DrawableWidth()), 1.0f);
    EXPECT_NEAR(rt_.input().MousePosition().y, 0.25f * float(backend_->DrawableHeight()), 1.0f);
    Finger(SDL_FINGERUP, 8, 0.9f, 0.1f);
    rt_.StepFrames(2);
    EXPECT_TRUE(rt_.input().GetMouseButton());
    Finger(SDL_FINGERUP, 7, 0.25f, 0.75f);
    rt_.StepFrames(2);
    EXPECT_FALSE(rt_.input().GetMouseButton());
    EXPECT_FALSE(backend_->QuitRequested());
}

TEST_F(EventPumpTest, AHiddenOrMinimisedWindowHoldsTheGameAndDrawsNothingUntilShown) {
    struct Case {
        const char* what;
        Uint8 hide, show;
    };
    for (const Case& c : {Case{"hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
                          Case{"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}}) {
        SCOPED_TRACE(c.what);
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.hide;
        Push(e);
        rt_.StepFrames(1);
        ASSERT_TRUE(rt_.Hidden());
        const double gameTime = rt_.time().GameTime();
        const int64_t drawn = rt_.FramesDrawn();
        rt_.SetScreenSize(300, 600);  // a change that would be drawn if the window were seen
        rt_.StepFrames(30);
        EXPECT_EQ(rt_.time().GameTime(), gameTime);
        EXPECT_EQ(rt_.FramesDrawn(), drawn);
        EXPECT_TRUE(rt_.Sound().Paused());

        e.window.event = c.show;
        Push(e);
        rt_.StepFrames(1);
        EXPECT_FALSE(rt_.Hidden());
        EXPECT_FALSE(rt_.Sound().Paused());
        EXPECT_EQ(rt_.FramesDrawn(), drawn + 1) << "shown again, the window is drawn at once";
        // The clock goes on from where it stood, from the frame after the one that saw the window shown.
        rt_.StepFrames(1);
        EXPECT_NEAR(rt_.time().GameTime(), gameTime + 1.0 / 60.0, 1e-9);
    }
}

TEST_F(EventPumpTest, ClosingTheWindowRequestsQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    rt_.StepFrames(1);
    EXPECT_TRUE(backend_->QuitRequested());
}

TEST_F(EventPumpTest, AStillWindowSleepsUntilAnEventOrTheDueTimeAndKeepsRealTime) {
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    // The loop of the game itself, for a second and a half of wall time; the first half second
    // after the start-up frame's drawing runs at the frame rate.
    const double game0 = rt_.time().GameTime(), real0 = rt_.time().RealTime();
    const int64_t steps0 = rt_.time().FrameCount();
    backend_->PaceFrame(rt_);
    for (const auto end = Clock::now() + std::chrono::milliseconds(1500); Clock::now() < end;) rt_.Step(backend_->PaceFrame(rt_));
    const int64_t steps = rt_.time().FrameCount() - steps0;
    EXPECT_LT(steps, 50) << "still after half a second, the loop slept (90 steps at the frame rate)";
    EXPECT_GT(steps, 20);
    // Without it each sleep would lose 0.2 s of game time; a stalled frame under load loses less.
    EXPECT_NEAR(rt_.time().GameTime() - game0, rt_.time().RealTime() - real0, 0.15) << "the slept time is game time too";

    // An event in the middle of a sleep ends it, rather than waiting for the sleep's end.
    ASSERT_GT(rt_.SecondsUntilDue(), 0.2);
    backend_->PaceFrame(rt_);
    // Whatever the window sent meanwhile would end the sleep on its own.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::thread tap([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
    });
    const Clock::time_point start = Clock::now();
    backend_->PaceFrame(rt_);
    const double waited = seconds(Clock::now() - start);
    tap.join();
    EXPECT_GT(waited, 0.025);
    EXPECT_LT(waited, Runtime::kLongestSleep * 0.8);
}

}  // namespace
