// The board's keys through a real window: SDL key events win a level, and the focus ring drawn by
// the renderer stands out on every theme, in every nut skin and with the colour marks on. Pictures
// are kept when SPINDLE_SCREENSHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WindowPicture.h"
#include "integration/GameHarness.h"
#include "integration/LevelPlayingTest.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "game/config/DTSkin.h"
#include "game/config/DTTheme.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/puzzle/StickBev.h"

namespace fs = std::filesystem;
using namespace playing;

namespace {

class BoardKeysWindow : public ::testing::Test {
protected:
    // A player on `level`, in a hidden window: the record is saved by a first game and read by the
    // one with the window, as a returning player's would be.
    void BootOn(int level) {
        {
            GameHarness first;
            ASSERT_TRUE(first.BootToMainScreen());
            NormalDataHandler::Instance()->normalData->set_currlevelid(level);
            NormalDataHandler::Instance()->SetBDirty(true);
            first.Frames(2);
            first.Quit();
            dir_ = GameHarness::FreshDir();
            fs::copy(first.DataDir(), dir_, fs::copy_options::recursive);
        }
        game = std::make_unique<GameHarness>(dir_);
        engine::SdlOptions o;
        o.hidden = true;
        o.vsync = false;
        window = engine::SdlBackend::Create(game->rt(), o);
        ASSERT_TRUE(window) << "no window: run under xvfb-run";
        ASSERT_TRUE(game->BootToMainScreen());
        ASSERT_TRUE(StartLevel(*game));
    }
    void TearDown() override {
        window.reset();
        game.reset();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // A key as the keyboard sends it: an SDL key event into the window's queue, read on the next frame.
    void KeyDown(SDL_Keycode code) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = code;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        game->Frames(2);
    }

    Picture Shot(const std::string& name) {
        game->Frames(1);
        return WindowShot(*window, "board-keys", name);
    }

    std::unique_ptr<GameHarness> game;
    std::unique_ptr<engine::SdlBackend> window;

private:
    fs::path dir_;
};

// Where a world point of a stick's foot lands on the screen.
glm::vec2 OnScreen(int stick, glm::vec3 offset) {
    const glm::vec3 foot = LevelPlayMgr::Instance()->StickAt(stick)->transform().Position();
    const glm::vec3 p = engine::Camera::Main()->WorldToScreenPoint(foot + offset);
    return {p.x, p.y};
}

}  // namespace

TEST_F(BoardKeysWindow, ALevelIsWonWithKeyEventsAlone) {
    ASSERT_NO_FATAL_FAILURE(BootOn(3));
    LevelPlayMgr* board = LevelPlayMgr::Instance();
    const levels::SolveResult plan = Plan();
    ASSERT_TRUE(plan.Solvable());
    ASSERT_LE(board->listStickBev.size(), 9u);
    for (const levels::Move& m : plan.moves) {
        // The source by its digit, the target by steps to the right.
        KeyDown(SDLK_1 + m.from);
        KeyDown(SDLK_SPACE);
        ASSERT_EQ(board->currSelectStickIndex, m.from);
        for (size_t k = 0; k < board->listStickBev.size() && board->focusStickIndex != m.to; ++k) KeyDown(SDLK_RIGHT);
        ASSERT_EQ(board->focusStickIndex, m.to);
        KeyDown(SDLK_RETURN);
        game->StepUntil([&] { return board->bInitViewing; }, 1.6);
    }
    EXPECT_TRUE(board->BoardWon());
    EXPECT_TRUE(game->StepUntil([] { return UIMgr::Instance()->IsShow("UILevelComplete"); }, 10.0));
}

// The ring's white band and its dark edge are measured at the leftmost stick's left side, where
// nothing of another stick lies: the band must be near white and the edge near black on every
// background, so one of the two always stands out of it.
TEST_F(BoardKeysWindow, TheFocusRingStandsOutOnEveryThemeInEverySkinAndWithColourMarks) {
    ASSERT_NO_FATAL_FAILURE(BootOn(6));
    LevelPlayMgr* board = LevelPlayMgr::Instance();
    KeyDown(SDLK_RIGHT);
    KeyDown(SDLK_LEFT);  // back on stick 0, the leftmost of the front row
    ASSERT_TRUE(board->StickAt(0)->FocusShown());
    game->Seconds(0.5);
    const glm::vec2 band = OnScreen(0, {-0.675f, 0.05f, 0.0f});
    const glm::vec2 edge = OnScreen(0, {-0.78f, 0.03f, 0.0f});

    auto check = [&](const std::string& name) {
        SCOPED_TRACE(name);
        const Picture pic = Shot(name);
        ASSERT_GT(pic.w, 0);
        EXPECT_GT(pic.Luma(band), 0.85f) << "the band at " << band.x << "," << band.y;
        EXPECT_LT(pic.Luma(edge), 0.2f) << "the edge at " << edge.x << "," << edge.y;
    };
    std::vector<int32_t> themes;
    for (const auto& [id, theme] : DTTheme::Instance()->dicThemes) themes.push_back(id);
    for (int32_t id : themes) {
        NormalDataHandler::Instance()->normalData->set_currselectbackgroundid(id);
        board->RefreshBGSkin();
        check("focus-ring-theme-" + std::to_string(id));
    }
    PlayerLocalCacheMgr::instance->SetIsShowColourMarks(true);
    board->RefreshColourMarks();
    for (const auto& [id, skin] : DTSkin::Instance()->dicSkins) {
        board->RefreshNutSkin(id);
        check("focus-ring-marks-skin-" + std::to_string(id));
    }
    // A tap takes the ring away.
    game->rt().input().QueueTap(OnScreen(0, {0.0f, 1.0f, 0.0f}));
    game->Frames(2);
    EXPECT_FALSE(board->StickAt(0)->FocusShown());
}
