// A short play (start, lift, move, win, the level-complete screen, on to the next level) in a
// window, every frame's picture taken: drawing only on change shows, frame for frame and pixel for
// pixel, what drawing every frame shows, no frame it skips would have looked different, and the
// main screen left alone draws nothing, nor does the level-complete panel over the glowing board.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/Random.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "game/ui/UIMgr.h"
#include "integration/GameHarness.h"
#include "integration/LevelPlayingTest.h"

namespace {

struct Watched {
    std::vector<uint64_t> shown;  // the picture on screen at each frame
    std::vector<int64_t> stale;   // frames that were skipped though their picture differed
    int64_t drawn = 0, frames = 0, drawnWhenSettled = -1;
    int64_t drawnUnderPanel = -1, glowsUnderPanel = 0;
};

uint64_t Digest(const std::vector<uint8_t>& px) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : px) h = (h ^ b) * 1099511628211ull;
    return h;
}

Watched Play(bool redrawAlways) {
    Watched w;
    engine::Random::SeedShared(1);
    GameHarness game;
    engine::SdlOptions o;
    o.width = 144;
    o.height = 256;
    o.hidden = true;
    o.vsync = false;
    auto window = engine::SdlBackend::Create(game.rt(), o);
    if (!window) {
        ADD_FAILURE() << "no window: run under xvfb-run";
        return w;
    }
    game.rt().SetRedrawAlways(redrawAlways);
    if (!game.BootToMainScreen()) {
        ADD_FAILURE() << "the main screen never opened";
        return w;
    }
    // Just before a frame is drawn (or not), the picture of the game as it stands; once it is known
    // whether the frame was drawn, what the window shows.
    uint64_t onScreen = 0, pending = 0;
    int64_t drawnBefore = -1;
    std::vector<uint8_t> px;
    const int64_t frame0 = game.rt().time().FrameCount(), drawn0 = game.rt().FramesDrawn();
    auto shown = [&] {
        if (drawnBefore < 0) return;
        if (game.rt().FramesDrawn() > drawnBefore) onScreen = pending;
        else if (pending != onScreen) w.stale.push_back(int64_t(w.shown.size()));
        w.shown.push_back(onScreen);
    };
    const int hook = game.rt().AddHook(engine::FramePhase::Render, [&] {
        shown();
        int width = 0, height = 0;
        if (!window->Capture(px, width, height)) ADD_FAILURE() << "no picture";
        pending = Digest(px);
        drawnBefore = game.rt().FramesDrawn();
    });

    EXPECT_TRUE(playing::StartLevel(game));
    EXPECT_TRUE(playing::PlayToWin(game));
    EXPECT_TRUE(game.StepUntil([] { return UIMgr::Instance()->IsShow("UILevelComplete"); }, 10.0));
    game.Seconds(4.0);
    // The finished sticks glow on under the level-complete panel, where nothing of them shows.
    for (engine::ParticleSystem* ps : game.rt().Render().particles.All())
        if (ps->IsAlive() && ps->IsActiveAndEnabled() && !ps->drawnOnCanvas) ++w.glowsUnderPanel;
    const int64_t underPanel = game.rt().FramesDrawn();
    game.Seconds(1.0);
    w.drawnUnderPanel = game.rt().FramesDrawn() - underPanel;
    EXPECT_TRUE(game.Click("UIRoot/UILevelComplete/PopupWin/btnNextLevel"));
    EXPECT_TRUE(game.StepUntil([] { return UIMgr::Instance()->IsShow("UIMain"); }, 10.0));
    game.Seconds(3.0);
    const int64_t settled = game.rt().FramesDrawn();
    game.Seconds(1.0);
    w.drawnWhenSettled = game.rt().FramesDrawn() - settled;

    game.rt().RemoveHook(hook);
    shown();
    w.frames = game.rt().time().FrameCount() - frame0;
    w.drawn = game.rt().FramesDrawn() - drawn0;
    window.reset();
    return w;
}

TEST(DrawOnChange, AScriptedPlayLooksTheSameFrameForFrameAsDrawingEveryFrame) {
    const Watched always = Play(true);
    const Watched onChange = Play(false);
    ASSERT_FALSE(always.shown.empty());
    EXPECT_EQ(always.drawn, always.frames);

    EXPECT_TRUE(onChange.stale.empty()) << onChange.stale.size() << " frames skipped with a changed picture, the first "
                                        << (onChange.stale.empty() ? -1 : onChange.stale.front());
    ASSERT_EQ(onChange.shown.size(), always.shown.size()) << "the play took another number of frames";
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < always.shown.size(); ++i)
        if (always.shown[i] != onChange.shown[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << "first at frame " << first;

    // The main screen over the next level's board, its entry played, is still: nothing is drawn;
    // so is the level-complete panel over glowing sticks.
    EXPECT_EQ(onChange.drawnWhenSettled, 0);
    EXPECT_GT(onChange.glowsUnderPanel, 0);
    EXPECT_EQ(onChange.drawnUnderPanel, 0);
    EXPECT_LT(onChange.drawn, onChange.frames);
    std::printf("frames %lld: drawn %lld on change, %lld always\n", (long long)onChange.frames,
                (long long)onChange.drawn, (long long)always.drawn);
}

}  // namespace
