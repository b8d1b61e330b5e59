// Every screen of the game drawn by the real renderer: each is checked where it should draw, and
// kept as a picture when SPINDLE_SCREENSHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "playerdata/NormalDataHandler.h"
#include "puzzle/LevelPlayMgr.h"
#include "puzzle/NutBev.h"
#include "puzzle/StickBev.h"
#include "screens/UISpecialLevelTip.h"
#include "services/RewardAdMgr.h"
#include "startup/Splash.h"

namespace fs = std::filesystem;

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    // Screen points are from the bottom left; the picture's rows go from the top.
    glm::vec3 At(glm::vec2 p) const {
        const int x = std::clamp(int(p.x), 0, w - 1), y = std::clamp(h - 1 - int(p.y), 0, h - 1);
        const unsigned char* c = &px[size_t(y * w + x) * 4];
        return glm::vec3(c[0], c[1], c[2]) / 255.0f;
    }
};

float Saturation(const glm::vec3& c) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    return mx <= 0.0f ? 0.0f : (mx - mn) / mx;
}

class ScreenTour : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<GameHarness>();
        engine::SdlOptions o;
        o.hidden = true;
        window = engine::SdlBackend::Create(game->rt(), o);
        ASSERT_TRUE(window) << "no window: run under xvfb-run";
    }
    void TearDown() override {
        game.reset();
        window.reset();
    }

    Picture Shot(const std::string& name) {
        game->Frames(1);  // a frame drawn with everything as it is now
        const char* dir = std::getenv("SPINDLE_SCREENSHOT_DIR");
        const fs::path path = dir && *dir ? fs::path(dir) / (name + ".png")
                                          : fs::temp_directory_path() / ("tour-" + std::to_string(::getpid()) + "-" + name + ".png");
        EXPECT_TRUE(window->Screenshot(path.string()));
        Picture pic;
        int n = 0;
        unsigned char* data = stbi_load(path.string().c_str(), &pic.w, &pic.h, &n, 4);
        if (data) {
            pic.px.assign(data, data + size_t(pic.w) * size_t(pic.h) * 4);
            stbi_image_free(data);
        }
        if (!dir || !*dir) fs::remove(path);
        return pic;
    }

    // The image at `path` draws its own colour inside its rect, near its left edge (clear of a
    // centred label, and inside a bar filled from the left).
    void ExpectDrawn(const Picture& pic, const std::string& path) {
        SCOPED_TRACE(path);
        engine::GameObject* go = game->rt().Find(path);
        ASSERT_NE(go, nullptr);
        auto* rect = go->GetComponent<engine::RectTransform>();
        auto* img = go->GetComponent<engine::Image>();
        ASSERT_TRUE(rect && img);
        const glm::vec3 want(img->color);
        const engine::UiRect r = rect->ScreenRect();
        const glm::vec3 got = pic.At(glm::vec2(r.min.x + 0.08f * r.Size().x, r.Center().y));
        EXPECT_LT(glm::length(got - want), 0.12f) << "got " << got.r << "," << got.g << "," << got.b;
    }

    // A point on the nut's rim that faces the camera: its middle is the stick running through it.
    glm::vec2 NutFace(const NutBev& nut) {
        const glm::vec3 toCamera = engine::Camera::Main()->transform().Position() - nut.transform().Position();
        const glm::vec3 flat = glm::normalize(glm::vec3(toCamera.x, 0.0f, toCamera.z));
        return ScreenOf(nut.transform().Position() + flat * 0.45f + glm::vec3(0.0f, 0.12f, 0.0f));
    }
    glm::vec2 ScreenOf(const glm::vec3& world) {
        glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
        return glm::vec2(s.x, s.y);
    }

    std::unique_ptr<GameHarness> game;
    std::unique_ptr<engine::SdlBackend> window;
};

}  // namespace

TEST_F(ScreenTour, SplashMainOfferAndRewardedAd) {
    game->Boot();
    ASSERT_TRUE(game->StepUntil([] { return Splash::Instance && Splash::Instance->bWaitUnloadScene; }, 5));
    game->Seconds(1.0);
    ExpectDrawn(Shot("splash"), "Splash/Bar/imgFill");

    ASSERT_TRUE(game->StepUntil([this] { return !game->rt().FindScene(GameHarness::kLaunchScene); }, 6));
    Picture main = Shot("main");
    ExpectDrawn(main, "UIRoot/UIMain/Panel/btnTapToStart");
    ExpectDrawn(main, "UIRoot/UIMain/Panel/btnCustomize");

    ASSERT_NE(UIMgr::Instance->OpenUI<UISpecialLevelTip>(nullptr), nullptr);
    game->Seconds(0.5);
    ExpectDrawn(Shot("special-level-offer"), "UIRoot/UISpecialLevelTip/Panel/btnPlay");
    UIMgr::Instance->CloseUI<UISpecialLevelTip>(true);
    game->Frames(2);

    ASSERT_TRUE(game->StepUntil([] { return RewardAdMgr::Instance && RewardAdMgr::Instance->bLoaded; }, 5));
    ASSERT_TRUE(game->Click("UIRoot/UIMain/Panel/btnFreeGem"));
    game->Seconds(0.3);
    Picture ad = Shot("rewarded-ad");
    // The overlay covers the main screen: its start button no longer shows its colour.
    engine::GameObject* start = game->rt().Find("UIRoot/UIMain/Panel/btnTapToStart");
    ASSERT_NE(start, nullptr);
    const glm::vec3 under = ad.At(start->GetComponent<engine::RectTransform>()->ScreenRect().Center());
    EXPECT_GT(glm::length(under - glm::vec3(start->GetComponent<engine::Image>()->color)), 0.2f);
}

TEST_F(ScreenTour, NormalAndMaskBoards) {
    // Level 8 is the first hidden-colour level; a record that says so is written, then the game
    // starts again on it.
    const fs::path dir = game->DataDir();
    ASSERT_TRUE(game->BootToMainScreen());
    ASSERT_TRUE(game->Click("UIRoot/UIMain/Panel/btnTapToStart"));
    game->Seconds(2.0);  // the level build
    Picture normal = Shot("board-normal");
    for (auto& stick : LevelPlayMgr::Instance->listStickBev) {
        if (stick->listNutBev.empty()) continue;
        // The top nut of every stick shows its colour, not the grey of a hidden one.
        EXPECT_GT(Saturation(normal.At(NutFace(*stick->listNutBev.back()))), 0.35f);
    }
    NormalDataHandler::Instance->SetCurrNormalLevelId(8);
    game->Frames(2);
    window.reset();
    game->Quit();

    auto again = std::make_unique<GameHarness>(dir);
    game.swap(again);
    again.reset();
    engine::SdlOptions o;
    o.hidden = true;
    window = engine::SdlBackend::Create(game->rt(), o);
    ASSERT_TRUE(window);
    ASSERT_TRUE(game->BootToMainScreen());
    ASSERT_TRUE(game->Click("UIRoot/UIMain/Panel/btnTapToStart"));
    game->Seconds(2.0);
    Picture mask = Shot("board-mask");
    int hidden = 0;
    for (auto& stick : LevelPlayMgr::Instance->listStickBev) {
        if (stick->listNutBev.empty()) continue;
        const NutBev& top = *stick->listNutBev.back();
        EXPECT_FALSE(top.bMasking);
        EXPECT_GT(Saturation(mask.At(NutFace(top))), 0.35f);
        // The nut below the top one is still hidden (its pixels are mostly covered by the top nut).
        if (stick->listNutBev.size() >= 2) {
            EXPECT_TRUE(stick->listNutBev[stick->listNutBev.size() - 2]->bMasking);
            ++hidden;
        }
    }
    EXPECT_GT(hidden, 0);
}
