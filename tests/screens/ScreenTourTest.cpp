// Every screen of the game drawn by the real renderer: each is checked where it should draw, in
// any of the game's languages, and kept as a picture when SPINDLE_SCREENSHOT_DIR names a folder.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "WindowPicture.h"
#include "integration/GameHarness.h"
#include "integration/LevelPlayingTest.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyFocus.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/config/DTLocalization.h"
#include "game/config/DTTheme.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/puzzle/DailyPuzzle.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/puzzle/NutBev.h"
#include "game/puzzle/StickBev.h"
#include "game/screens/UILevelComplete.h"
#include "game/screens/UISpecialLevelTip.h"
#include "game/services/RewardAdMgr.h"
#include "game/startup/Splash.h"

namespace fs = std::filesystem;

namespace {

float Saturation(const glm::vec3& c) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    return mx <= 0.0f ? 0.0f : (mx - mn) / mx;
}

// A Simplified Chinese device stays at launch by design: the tour there is its splash alone.
bool StopsAtLaunch() { return engine::Platform::GetSystemLanguage() == engine::SystemLanguage::ChineseSimplified; }

class ScreenTour : public ::testing::Test {
protected:
    // SPINDLE_TOUR_LANGUAGE (a tag, "ja") and SPINDLE_TOUR_SIZE ("1920x1080") take the tour into
    // another language or window shape (docs/screenshots/make-tour.sh).
    void SetUp() override {
        if (const char* lang = std::getenv("SPINDLE_TOUR_LANGUAGE"); lang && *lang) {
            engine::Platform::SetSystemLanguage(engine::Platform::ParseLanguage(lang));
            ASSERT_NE(engine::Platform::GetSystemLanguage(), engine::SystemLanguage::Other) << "unknown language " << lang;
        }
        if (StopsAtLaunch() && ::testing::UnitTest::GetInstance()->current_test_info()->name() != std::string(kSplashTest))
            GTEST_SKIP() << "a Simplified Chinese device never leaves the splash; SplashMainOfferAndRewardedAd checks that";
        game = std::make_unique<GameHarness>();
        OpenWindow();
    }
    static constexpr const char* kSplashTest = "SplashMainOfferAndRewardedAd";
    void OpenWindow() {
        engine::SdlOptions o;
        if (const char* size = std::getenv("SPINDLE_TOUR_SIZE"); size && *size)
            if (std::sscanf(size, "%dx%d", &o.width, &o.height) != 2) ADD_FAILURE() << "SPINDLE_TOUR_SIZE is WxH";
        o.hidden = true;
        o.vsync = false;  // the game clock is stepped, so nothing gains from waiting for the display
        window = engine::SdlBackend::Create(game->rt(), o);
        ASSERT_TRUE(window) << "no window: run under xvfb-run";
    }
    void TearDown() override {
        window.reset();
        game.reset();
        for (const fs::path& d : dirs) fs::remove_all(d);
    }

    // A returning player: the record is edited and saved, the process ends, and the game boots
    // again on a copy of its data folder, in a new window.
    void Restart(const std::function<void(Msg::NormalData&)>& edit) {
        ASSERT_TRUE(game->BootToMainScreen());
        edit(*NormalDataHandler::Instance()->normalData);
        NormalDataHandler::Instance()->SetBDirty(true);
        game->Frames(2);
        window.reset();
        game->Quit();
        const fs::path dir = GameHarness::FreshDir();
        fs::copy(game->DataDir(), dir, fs::copy_options::recursive);
        dirs.push_back(dir);
        game = std::make_unique<GameHarness>(dir);
        OpenWindow();
        ASSERT_TRUE(window);
        ASSERT_TRUE(game->BootToMainScreen());
    }

    Picture Shot(const std::string& name) {
        game->Frames(1);  // a frame drawn with everything as it is now
        return WindowShot(*window, "tour", name);
    }

    // The image at `path` draws its own colour inside its rect, near its left edge (inside a bar
    // filled from the left). A sprite's colour is its tint over the middle of its texture, which the
    // slicing stretches across the inside of the rect. Where one of its own labels lies over that
    // point (a longer text in another language), the frame is drawn again without its labels.
    void ExpectDrawn(const Picture& pic, const std::string& path, float across = 0.08f) {
        SCOPED_TRACE(path);
        engine::GameObject* go = game->rt().Find(path);
        ASSERT_NE(go, nullptr);
        EXPECT_TRUE(go->ActiveInHierarchy());
        auto* rect = go->GetComponent<engine::RectTransform>();
        auto* img = go->GetComponent<engine::Image>();
        ASSERT_TRUE(rect && img);
        glm::vec3 want(img->color);
        if (img->sprite && img->sprite->texture) {
            const engine::Texture& t = *img->sprite->texture;
            const uint8_t* c = &t.pixels[(size_t(t.height / 2) * size_t(t.width) + size_t(t.width / 2)) * 4];
            want *= glm::vec3(c[0], c[1], c[2]) / 255.0f;
        }
        const engine::UiRect r = rect->ScreenRect();
        const glm::vec2 at(r.min.x + across * r.Size().x, r.Center().y);
        std::vector<engine::Text*> over;
        go->GetComponentsInChildren<engine::Text>(over, false);
        std::erase_if(over, [&](engine::Text* t) { return t->color.a == 0.0f || !t->Rect()->ScreenRect().Contains(at); });
        glm::vec3 got = pic.At(at);
        if (!over.empty()) {
            std::vector<float> alphas;
            for (engine::Text* t : over) {
                alphas.push_back(t->color.a);
                t->SetColor({glm::vec3(t->color), 0.0f});
            }
            got = Grab().At(at);
            for (size_t i = 0; i < over.size(); ++i) over[i]->SetColor({glm::vec3(over[i]->color), alphas[i]});
        }
        EXPECT_LT(glm::length(got - want), 0.12f) << "got " << got.r << "," << got.g << "," << got.b << " want "
                                                  << want.r << "," << want.g << "," << want.b;
    }

    // A label draws its letters: pixels of its colour inside its rectangle, and not only a few.
    void ExpectTextDrawn(const Picture& pic, const std::string& path) {
        SCOPED_TRACE(path);
        engine::GameObject* go = game->rt().Find(path);
        ASSERT_NE(go, nullptr);
        EXPECT_TRUE(go->ActiveInHierarchy());
        auto* rect = go->GetComponent<engine::RectTransform>();
        auto* text = go->GetComponent<engine::Text>();
        ASSERT_TRUE(rect && text);
        const glm::vec3 want(text->color);
        const engine::UiRect r = rect->ScreenRect();
        int inked = 0;
        for (float y = r.min.y; y < r.min.y + r.Size().y; y += 1.0f)
            for (float x = r.min.x; x < r.min.x + r.Size().x; x += 1.0f) inked += glm::length(pic.At({x, y}) - want) < 0.15f;
        EXPECT_GT(inked, 40);
    }

    // A frame as it is drawn now, kept nowhere.
    Picture Grab() {
        game->Frames(1);
        const fs::path path = fs::temp_directory_path() / ("tour-" + std::to_string(::getpid()) + "-grab.png");
        EXPECT_TRUE(window->Screenshot(path.string()));
        Picture pic;
        int n = 0;
        if (unsigned char* data = stbi_load(path.string().c_str(), &pic.w, &pic.h, &n, 4)) {
            pic.px.assign(data, data + size_t(pic.w) * size_t(pic.h) * 4);
            stbi_image_free(data);
        }
        fs::remove(path);
        return pic;
    }

    // The text at `path` stands out from what is around its strokes by at least 4.5:1. The label's own
    // pixels are those the frame loses without it; their brightest tenth is the fill as drawn and
    // their darkest tenth its outline or shadow (for light text, and the other way round for dark),
    // and the fill must reach 4.5:1 against that edge or against the backdrop behind the label.
    void ExpectLegible(const std::string& path) {
        SCOPED_TRACE(path);
        engine::GameObject* go = game->rt().Find(path);
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->ActiveInHierarchy());
        auto* text = go->GetComponent<engine::Text>();
        ASSERT_TRUE(text && !text->text.empty());
        const Picture with = Grab();
        const float alpha = text->color.a;
        text->SetColor({glm::vec3(text->color), 0.0f});
        const Picture without = Grab();
        text->SetColor({glm::vec3(text->color), alpha});
        const engine::UiRect r = go->GetComponent<engine::RectTransform>()->ScreenRect();
        std::vector<std::pair<float, glm::vec3>> own, behind;
        for (int y = int(r.min.y); y < int(r.max.y); ++y)
            for (int x = int(r.min.x); x < int(r.max.x); ++x) {
                const glm::vec3 a = with.At(glm::vec2(x, y)), b = without.At(glm::vec2(x, y));
                behind.emplace_back(Luminance(b), b);
                if (glm::length(a - b) > 0.15f) own.emplace_back(Luminance(a), a);
            }
        ASSERT_GT(own.size(), 50u) << "the label draws nothing";
        std::sort(own.begin(), own.end(), [](auto& p, auto& q) { return p.first < q.first; });
        std::sort(behind.begin(), behind.end(), [](auto& p, auto& q) { return p.first < q.first; });
        const bool light = Luminance(glm::vec3(text->DrawColor())) >= 0.35f;
        const glm::vec3 fill = own[light ? own.size() * 9 / 10 : own.size() / 10].second;
        const glm::vec3 edge = own[light ? own.size() / 10 : own.size() * 9 / 10].second;
        const glm::vec3 backdrop = behind[behind.size() / 2].second;
        EXPECT_GE(std::max(Contrast(fill, edge), Contrast(fill, backdrop)), 4.5f)
            << "fill " << fill.r << "," << fill.g << "," << fill.b << " edge " << edge.r << "," << edge.g << "," << edge.b;
    }
    static float Luminance(glm::vec3 c) {
        auto f = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * f(c.r) + 0.7152f * f(c.g) + 0.0722f * f(c.b);
    }
    static float Contrast(glm::vec3 a, glm::vec3 b) {
        const float la = Luminance(a), lb = Luminance(b);
        return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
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
    std::vector<fs::path> dirs;
};

bool Showing(GameHarness& game, const std::string& path) {
    engine::GameObject* g = game.rt().Find(path);
    return g && g->ActiveInHierarchy();
}

UILevelComplete* Complete() { return UIMgr::Instance()->FindUI<UILevelComplete>(); }

}  // namespace

TEST_F(ScreenTour, SplashMainOfferAndRewardedAd) {
    game->Boot();
    if (StopsAtLaunch()) {
        // The splash draws its first step and stays there however long it waits: the bar's fill
        // ends near its left edge, and no screen of the game ever opens.
        for (const char* name : {"splash", "splash-later"}) {
            SCOPED_TRACE(name);
            game->Seconds(3.0);
            ASSERT_NE(Splash::Instance(), nullptr);
            EXPECT_EQ(Splash::Instance()->ShownProgress(), 1);
            Picture splash = Shot(name);
            ExpectDrawn(splash, "Splash/Bar/imgFill", 0.004f);
            engine::GameObject* fill = game->rt().Find("Splash/Bar/imgFill");
            ASSERT_NE(fill, nullptr);
            const engine::UiRect bar = fill->GetComponent<engine::RectTransform>()->ScreenRect();
            const glm::vec3 beyond = splash.At(glm::vec2(bar.min.x + 0.5f * bar.Size().x, bar.Center().y));
            EXPECT_GT(glm::length(beyond - glm::vec3(fill->GetComponent<engine::Image>()->color)), 0.2f);
            EXPECT_FALSE(UIMgr::Instance() && UIMgr::Instance()->IsShow("UIMain"));
        }
        return;
    }
    ASSERT_TRUE(game->StepUntil([] { return Splash::Instance() && Splash::Instance()->bWaitUnloadScene; }, 5));
    game->Seconds(1.0);
    ExpectDrawn(Shot("splash"), "Splash/Bar/imgFill");

    ASSERT_TRUE(game->StepUntil([this] { return !game->rt().FindScene(GameHarness::kLaunchScene); }, 6));
    Picture main = Shot("main");
    ExpectDrawn(main, "UIRoot/UIMain/Panel/btnTapToStart");
    ExpectDrawn(main, "UIRoot/UIMain/Panel/btnCustomize");
    ExpectDrawn(main, "UIRoot/UIMain/Panel/btnDaily");

    ASSERT_NE(UIMgr::Instance()->OpenUI<UISpecialLevelTip>(nullptr), nullptr);
    game->Seconds(0.5);
    ExpectDrawn(Shot("special-level-offer"), "UIRoot/UISpecialLevelTip/Panel/btnPlay");
    UIMgr::Instance()->CloseUI<UISpecialLevelTip>(true);
    game->Frames(2);

    ASSERT_TRUE(game->StepUntil([] { return RewardAdMgr::Instance() && RewardAdMgr::Instance()->bLoaded; }, 5));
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
    for (auto& stick : LevelPlayMgr::Instance()->listStickBev) {
        if (stick->listNutBev.empty()) continue;
        // The top nut of every stick shows its colour, not the grey of a hidden one.
        EXPECT_GT(Saturation(normal.At(NutFace(*stick->listNutBev.back()))), 0.35f);
    }
    NormalDataHandler::Instance()->SetCurrNormalLevelId(8);
    game->Frames(2);
    window.reset();
    game->Quit();

    auto again = std::make_unique<GameHarness>(dir);
    game.swap(again);
    again.reset();
    OpenWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(game->BootToMainScreen());
    ASSERT_TRUE(game->Click("UIRoot/UIMain/Panel/btnTapToStart"));
    game->Seconds(2.0);
    Picture mask = Shot("board-mask");
    int hidden = 0;
    for (auto& stick : LevelPlayMgr::Instance()->listStickBev) {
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

TEST_F(ScreenTour, GuidesVictoryAndLevelCompleteOfAFreshGame) {
    using namespace playing;
    ASSERT_TRUE(game->BootToMainScreen());
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIGuide"));
    game->Seconds(0.5);
    Picture guide1 = Shot("guide-level-1");
    ExpectDrawn(guide1, "UIRoot/UIGuide/guide1/GuidePromptText");
    ExpectLegible("UIRoot/UIGuide/guide1/GuidePromptText/Label");

    // Level 1 is won by the one move the guide points at.
    TapStick(*game, 0);
    TapStick(*game, 1);
    const std::string victory = "UIRoot/UILevelPlaying/Panel/Victory/panelVictoryStep";
    ASSERT_TRUE(game->StepUntil([&] { return Showing(*game, victory); }, 6.0));
    game->Seconds(0.5);
    ExpectDrawn(Shot("victory"), victory + "/Banner");

    ASSERT_TRUE(game->StepUntil([] { return Complete() && !Complete()->animing; }, 10.0));
    Picture complete = Shot("level-complete");
    ExpectDrawn(complete, "UIRoot/UILevelComplete/PopupWin/tfLevelChest/Bar/fillChest");
    ExpectDrawn(complete, "UIRoot/UILevelComplete/PopupWin/btnNextLevel");
    // Level 1 won in its one move: par equalled.
    ExpectTextDrawn(complete, "UIRoot/UILevelComplete/PopupWin/tMoves");
    ExpectDrawn(complete, "UIRoot/UILevelComplete/PopupWin/tfPerfect");
    // The language's own text with both figures, as the table words it.
    DTLocalization& loc = *DTLocalization::Instance();
    const std::string moves = loc.GetList_ByModule(DTLocalization::LocalizationModuleType::Uihall).at("LevelMoves");
    EXPECT_EQ(Complete()->tMoves->text, DTLocalization::Format(moves, {"1", "1"}));
    if (loc.Language() == engine::SystemLanguage::English) {
        EXPECT_EQ(Complete()->tMoves->text, "Moves 1 · Best possible 1");
    }
    ExpectLegible("UIRoot/UILevelComplete/PopupWin/tfLevelChest/Bar/tChest");
    ExpectLegible("UIRoot/UILevelComplete/PopupWin/btnNextLevel/Label");
    ExpectLegible("UIRoot/UILevelComplete/PopupWin/Title");

    ASSERT_TRUE(game->Click("UIRoot/UILevelComplete/PopupWin/btnNextLevel"));
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(Showing(*game, "UIRoot/UIGuide/guide2"));
    game->Seconds(0.5);
    ExpectDrawn(Shot("guide-level-2"), "UIRoot/UIGuide/guide2");
}

TEST_F(ScreenTour, PlayingPropPopupPauseAndNoMoveBanner) {
    using namespace playing;
    // Level 19 shows every prop and can be blocked in one move.
    ASSERT_NO_FATAL_FAILURE(Restart([](Msg::NormalData& d) {
        d.set_currlevelid(19);
        d.set_goldcount(300);
        d.set_propundocount(5);
        d.set_propaddrowcount(0);
    }));
    ASSERT_TRUE(StartLevel(*game));
    game->Seconds(0.5);
    Picture playingShot = Shot("playing");
    ExpectDrawn(playingShot, "UIRoot/UILevelPlaying/Panel/step/Stage1Now");
    ExpectDrawn(playingShot, "UIRoot/UILevelPlaying/Panel/btnAddStick/tfStickAdd");

    ASSERT_TRUE(ClickOn(*game, "btnAddStick"));
    ASSERT_TRUE(Shown(*game, "PopupAddItem"));
    game->Seconds(0.5);
    Picture popup = Shot("get-prop-popup");
    ExpectDrawn(popup, "UIRoot/UILevelPlaying/Panel/PopupAddItem/Window");
    ExpectDrawn(popup, "UIRoot/UILevelPlaying/Panel/PopupAddItem/Window/btnBuyItem");
    // Short of gems, the purchase opens the store over the popup.
    NormalDataHandler::Instance()->SetGoldCount(100);
    ASSERT_TRUE(ClickOn(*game, "PopupAddItem/Window/btnBuyItem"));
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIStore"));
    game->Seconds(0.5);
    Picture store = Shot("get-prop-store");
    ExpectDrawn(store, "UIRoot/UIStore/Panel/tfContent/Slot1", 0.03f);
    ASSERT_TRUE(game->Click("UIRoot/UIStore/Panel/btnClose"));
    ASSERT_TRUE(Shown(*game, "PopupAddItem"));
    ASSERT_TRUE(ClickOn(*game, "PopupAddItem/Window/btnCloseMoreItem"));
    ASSERT_FALSE(Shown(*game, "PopupAddItem"));

    ASSERT_TRUE(ClickOn(*game, "btnPause"));
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIPause"));
    game->Seconds(0.5);
    Picture pause = Shot("pause");
    ExpectDrawn(pause, "UIRoot/UIPause/Panel/btnHome");
    ExpectDrawn(pause, "UIRoot/UIPause/Panel/btnSoundRow/btnSound/On");
    ExpectDrawn(pause, "UIRoot/UIPause/Panel/btnReduceMotionRow/btnReduceMotion/Off");
    for (const char* label : {"Title", "btnHome/Label", "btnRetry/Label", "btnSoundRow/Title", "btnReduceMotionRow/Title",
                              "btnKeys/Label"})
        ExpectLegible(std::string("UIRoot/UIPause/Panel/") + label);

    ASSERT_TRUE(game->Click("UIRoot/UIPause/Panel/btnKeys"));
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIKeys"));
    ASSERT_TRUE(game->Click("UIRoot/UIKeys/Panel/Rows/RowUndo"));
    game->Seconds(0.5);
    Picture keys = Shot("keys");
    ExpectDrawn(keys, "UIRoot/UIKeys/Panel/btnReset");
    ExpectDrawn(keys, "UIRoot/UIKeys/Panel/Rows/RowStick10");
    for (const char* label : {"Title", "btnReset/Label", "tStatus", "Rows/RowPrevious/Name", "Rows/RowExtraStick/Name",
                              "Rows/RowUndo/Keys"})
        ExpectLegible(std::string("UIRoot/UIKeys/Panel/") + label);
    ASSERT_TRUE(game->Click("UIRoot/UIKeys/Panel/btnBack"));
    ASSERT_FALSE(UIMgr::Instance()->IsShow("UIKeys"));
    ASSERT_TRUE(game->Click("UIRoot/UIPause/Panel/btnBack"));
    ASSERT_FALSE(UIMgr::Instance()->IsShow("UIPause"));

    std::vector<levels::Move> path;
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    ASSERT_TRUE(playing::FindStuck(levels::LevelBoard::FromLevel(m->levelData, m->levelHeight), path));
    ASSERT_FALSE(path.empty());
    for (size_t i = 0; i + 1 < path.size(); ++i) Move(*game, path[i].from, path[i].to);
    TapStick(*game, path.back().from);
    TapStick(*game, path.back().to);
    ASSERT_TRUE(game->StepUntil([&] { return Shown(*game, "tfNoMorePossibleMove"); }, 5.0));
    game->Seconds(0.3);
    Picture stuck = Shot("no-move");
    ExpectDrawn(stuck, "UIRoot/UILevelPlaying/Panel/tfNoMorePossibleMove");
    // Once the banner has risen, the first stuck board's tip takes its turn.
    ASSERT_TRUE(game->StepUntil([&] { return Shown(*game, "tfAddStickTip"); }, 2.0));
    game->Seconds(0.2);
    ExpectDrawn(Shot("add-stick-tip"), "UIRoot/UILevelPlaying/Panel/tfAddStickTip/Bubble");
}

TEST_F(ScreenTour, ChestAndThemePopups) {
    using namespace playing;
    // The win of level 4 fills the fourth chest fragment and the fifth theme fragment.
    ASSERT_NO_FATAL_FAILURE(Restart([](Msg::NormalData& d) {
        d.set_currlevelid(4);
        d.set_currchestfragcount(3);
        d.set_currthemefragcount(4);
        d.set_currthemefragid(3);
    }));
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(PlayToWin(*game));
    ASSERT_FALSE(NormalDataHandler::Instance()->CurrNormalLevelIsHard);
    ASSERT_TRUE(game->StepUntil([] { return UIMgr::Instance()->IsShow("UILevelComplete"); }, 10.0));

    const std::string chest = "UIRoot/UILevelComplete/PopupRewardChest/Panel/";
    // Shot once the chest has opened and shows what it holds.
    ASSERT_TRUE(game->StepUntil([&] { return Showing(*game, chest + "Contents/tfGem"); }, 8.0));
    game->Seconds(0.5);
    Picture chestShot = Shot("chest-popup");
    ExpectDrawn(chestShot, chest + "btnGetAllChest");
    ExpectDrawn(chestShot, chest + "btnClaimChest");
    ASSERT_TRUE(Showing(*game, chest + "Contents/tfGem/Icon"));

    ASSERT_TRUE(game->Click(chest + "btnClaimChest"));
    const std::string theme = "UIRoot/UILevelComplete/PopupRewardTheme/Panel/";
    ASSERT_TRUE(game->StepUntil([&] { return Showing(*game, theme + "btnClaimTheme"); }, 4.0));
    game->Seconds(0.5);
    Picture themeShot = Shot("theme-popup");
    ExpectDrawn(themeShot, theme + "btnClaimTheme");
    ExpectDrawn(themeShot, theme + "btnLaterTheme");
}

TEST_F(ScreenTour, ShopThemesAndSkinsWithPreviewsAndTheStore) {
    ASSERT_TRUE(game->BootToMainScreen());
    ASSERT_TRUE(game->Click("UIRoot/UIMain/Panel/btnCustomize"));
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIShop"));
    struct Tab {
        const char* name;
        const char* button;
        const char* locked;
    };
    for (const Tab& tab : {Tab{"themes", "btnTheme", "Panel/tfTheme/Grid/Theme_3"},
                           Tab{"skins", "btnSkin", "Panel/tfSkin/Grid/Skin_2"}}) {
        SCOPED_TRACE(tab.name);
        const std::string shop = "UIRoot/UIShop/";
        ASSERT_TRUE(game->Click(shop + "Panel/" + tab.button));
        // The first tap marks a locked entry, the second previews it on the board.
        ASSERT_TRUE(game->Click(shop + tab.locked));
        game->Seconds(0.5);
        Picture list = Shot(std::string("shop-") + tab.name);
        ExpectDrawn(list, shop + "Panel/tfBG/Header", 0.18f);  // right of the back button
        ExpectDrawn(list, shop + "Panel/" + tab.button + "/On");
        ExpectDrawn(list, shop + tab.locked + "/goLockedSelecting", 0.02f);  // a frame round the card
        engine::GameObject* listBack = game->rt().Find(shop + "Panel/tfBG/ListBack");
        ASSERT_NE(listBack, nullptr);
        ASSERT_TRUE(game->Click(shop + tab.locked));
        game->Seconds(0.5);
        Picture preview = Shot(std::string("shop-") + tab.name + "-preview");
        // Only the back button stays over the board being previewed.
        ExpectDrawn(preview, shop + "Panel/btnBack");
        for (const char* over : {"Panel/btnThemeAds", "Panel/tfTheme", "Panel/tfSkin", "Panel/btnTheme", "topDiamondUI"})
            EXPECT_FALSE(Showing(*game, shop + over)) << over;
        // Without the shop's backdrop the board shows through where the list was.
        EXPECT_FALSE(listBack->ActiveInHierarchy());
        ASSERT_TRUE(game->Click(shop + "Panel/btnBack"));
        ASSERT_TRUE(UIMgr::Instance()->IsShow("UIShop"));
    }

    // The marked locked skin's ad button opens the store over the shop.
    ASSERT_TRUE(game->Click("UIRoot/UIShop/Panel/btnThemeAds"));
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIStore"));
    game->Seconds(0.5);
    Picture store = Shot("store");
    ExpectDrawn(store, "UIRoot/UIStore/Panel/tfContent/Slot2", 0.03f);  // left of the label, whatever its language
    ExpectDrawn(store, "UIRoot/UIStore/Panel/tfContent/Slot4", 0.03f);  // left of the label, whatever its language
}

namespace {

// The centre of the colour mark on a nut's front face, on screen.
glm::vec2 MarkFront(const NutBev& nut) {
    const glm::vec3 p = nut.transform().Position() + glm::vec3(0.0f, 0.0f, 0.5f);
    const glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(p);
    return glm::vec2(s.x, s.y);
}

// How far the pixels round a point moved between two pictures, at most.
float Change(const Picture& a, const Picture& b, glm::vec2 at, int radius) {
    float most = 0.0f;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const glm::vec2 p = at + glm::vec2(dx, dy);
            most = std::max(most, glm::length(a.At(p) - b.At(p)));
        }
    return most;
}

}  // namespace

TEST_F(ScreenTour, ColourMarksOnTheLargestTwelveColourBoard) {
    using namespace playing;
    // The hard stage of level 500: 14 sticks of 6, all twelve colours, the smallest nuts shipped.
    ASSERT_NO_FATAL_FAILURE(Restart([](Msg::NormalData& d) { d.set_currlevelid(500); }));
    NormalDataHandler::Instance()->CurrNormalLevelIsHard = true;
    LevelPlayMgr::Instance()->LoadLevel(500, true);
    ASSERT_TRUE(StartLevel(*game));
    game->Seconds(2.0);
    const Picture plain = Shot("colour-marks-off");

    ASSERT_TRUE(ClickOn(*game, "btnPause"));
    ASSERT_TRUE(game->Click("UIRoot/UIPause/Panel/btnColourMarksRow/btnColourMarks"));
    ASSERT_TRUE(game->Click("UIRoot/UIPause/Panel/btnBack"));
    game->Seconds(0.5);
    const Picture marked = Shot("colour-marks");
    // The symbols grow with the portrait column the board stands in: at the centre of a large one
    // on a white nut only white shows, its dark rim farther out.
    const double column = std::min(double(game->rt().ScreenWidth()), game->rt().ScreenHeight() * 9.0 / 16.0);
    const int radius = std::max(2, int(std::lround(2.0 * column / 540.0)));
    std::set<int32_t> colours;
    for (auto& stick : LevelPlayMgr::Instance()->listStickBev)
        for (auto& ref : stick->listNutBev) {
            const NutBev& nut = *ref.Get();
            const glm::vec2 at = MarkFront(nut);
            if (engine::EventSystem::ButtonAt(at)) continue;  // under the bottom buttons
            colours.insert(nut.color);
            // The symbol (white with a dark rim) stands out of the nut's own colour on its front.
            EXPECT_GT(Change(plain, marked, at, radius), 0.35f) << "colour " << nut.color << " at " << at.x << "," << at.y;
        }
    EXPECT_EQ(colours.size(), 12u);
}

TEST_F(ScreenTour, DeadEndNotice) {
    using namespace playing;
    // Level 13 can be lost in three moves while moves are still left.
    ASSERT_NO_FATAL_FAILURE(Restart([](Msg::NormalData& d) {
        d.set_currlevelid(13);
        d.set_propundocount(3);
        d.set_propaddrowcount(3);
    }));
    ASSERT_TRUE(StartLevel(*game));
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    const auto route = FindDeadEnd(levels::LevelBoard::FromLevel(m->levelData, m->levelHeight));
    ASSERT_TRUE(route.has_value());
    for (const levels::Move& mv : route->toLost) Move(*game, mv.from, mv.to);
    ASSERT_TRUE(game->StepUntil([&] { return Shown(*game, "tfDeadEnd"); }, 3.0));
    game->Seconds(0.4);  // the props halfway through a beat
    Picture notice = Shot("dead-end");
    ExpectDrawn(notice, "UIRoot/UILevelPlaying/Panel/tfDeadEnd", 0.02f);  // left of its text in any language
    ExpectDrawn(notice, "UIRoot/UILevelPlaying/Panel/btnRollBack");
}

TEST_F(ScreenTour, TitlesOverTheBoardAreLegibleOnEveryTheme) {
    using namespace playing;
    // Past the guided levels, so nothing dims the board.
    ASSERT_NO_FATAL_FAILURE(Restart([](Msg::NormalData& d) { d.set_currlevelid(6); }));
    std::vector<int32_t> themes;
    for (const auto& [id, theme] : DTTheme::Instance()->dicThemes) themes.push_back(id);
    ASSERT_GE(themes.size(), 2u);
    game->Seconds(1.0);
    auto wear = [&](int32_t id) {
        NormalDataHandler::Instance()->normalData->set_currselectbackgroundid(id);
        LevelPlayMgr::Instance()->RefreshBGSkin();
    };
    for (int32_t id : themes) {
        SCOPED_TRACE("theme " + std::to_string(id));
        wear(id);
        ExpectLegible("UIRoot/UIMain/Panel/Title");
    }
    ASSERT_TRUE(StartLevel(*game));
    game->Seconds(1.0);  // the screen has faded in
    for (int32_t id : themes) {
        SCOPED_TRACE("theme " + std::to_string(id));
        wear(id);
        ExpectLegible("UIRoot/UILevelPlaying/Panel/tLevel");
    }
}

TEST_F(ScreenTour, HintOnTheBoard) {
    using namespace playing;
    ASSERT_NO_FATAL_FAILURE(Restart([](Msg::NormalData& d) { d.set_currlevelid(6); }));
    ASSERT_TRUE(StartLevel(*game));
    game->Seconds(1.0);
    const Picture before = Grab();
    ASSERT_TRUE(ClickOn(*game, "btnHint"));
    ASSERT_TRUE(game->StepUntil([] { return LevelPlayMgr::Instance()->HintShown().has_value(); }, 2.0));
    game->Seconds(0.6);  // the glow has risen along the stick
    const Picture hint = Shot("hint");
    ExpectDrawn(hint, "UIRoot/UILevelPlaying/Panel/btnHint");
    const levels::Move move = *LevelPlayMgr::Instance()->HintShown();
    StickBev* target = LevelPlayMgr::Instance()->StickAt(move.to);
    StickBev* source = LevelPlayMgr::Instance()->StickAt(move.from);
    ASSERT_TRUE(target && source);
    auto OnScreen = [](glm::vec3 world) {
        const glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
        return glm::vec2(s.x, s.y);
    };
    EXPECT_GT(Change(before, hint, OnScreen(target->goHintArrow->transform().Position()), 3), 0.3f) << "no arrow over the target";
    EXPECT_GT(Change(before, hint, OnScreen(source->hintGlowEffect->transform().Position()), 12), 0.15f)
        << "no glow on the source";
}

TEST_F(ScreenTour, DailyPuzzleAndItsResult) {
    using namespace playing;
    DailyPuzzle::SetToday(levels::DailyDate{2026, 3, 2});
    ASSERT_NO_FATAL_FAILURE(Restart([](Msg::NormalData& d) { d.set_currlevelid(7); }));
    ExpectLegible("UIRoot/UIMain/Panel/btnDaily/Label");
    // Drawing every frame is slow: the game's clock runs four times as fast between the pictures.
    engine::Time& clock = game->rt().time();
    clock.SetTimeScale(4.0f);
    ASSERT_TRUE(game->Click("UIRoot/UIMain/Panel/btnDaily"));
    ASSERT_TRUE(game->StepUntil(BoardReady, 10.0));
    game->Seconds(0.5);
    clock.SetTimeScale(1.0f);
    Picture board = Shot("daily");
    ExpectTextDrawn(board, "UIRoot/UILevelPlaying/Panel/tLevel");
    ExpectLegible("UIRoot/UILevelPlaying/Panel/tLevel");

    LevelPlayMgr* m = LevelPlayMgr::Instance();
    const levels::SolveResult plan = levels::SolveFewest(levels::LevelBoard::FromLevel(m->levelData, m->levelHeight));
    ASSERT_EQ(plan.status, levels::SolveStatus::Optimal);
    // Each move as soon as the last has landed.
    clock.SetTimeScale(4.0f);
    auto landed = [] {
        for (auto& s : LevelPlayMgr::Instance()->listStickBev)
            if (s && s->bMoving()) return false;
        return true;
    };
    for (const levels::Move& mv : plan.moves) {
        TapStick(*game, mv.from);
        TapStick(*game, mv.to);
        game->StepUntil(landed, 2.0);
    }
    ASSERT_TRUE(game->StepUntil([] { return Complete() && !Complete()->animing; }, 15.0));
    clock.SetTimeScale(1.0f);
    Picture complete = Shot("daily-complete");
    ExpectTextDrawn(complete, "UIRoot/UILevelComplete/PopupWin/tMoves");
    ExpectDrawn(complete, "UIRoot/UILevelComplete/PopupWin/btnCopyDaily");
    ExpectLegible("UIRoot/UILevelComplete/PopupWin/tMoves");
    ExpectLegible("UIRoot/UILevelComplete/PopupWin/btnCopyDaily/Label");
    const std::string moves = std::to_string(plan.moves.size());
    DTLocalization& loc = *DTLocalization::Instance();
    const std::string line = loc.GetList_ByModule(DTLocalization::LocalizationModuleType::Uihall).at("DailyResult");
    EXPECT_EQ(Complete()->tMoves->text, DTLocalization::Format(line, {"2026-03-02", moves, moves}));
    if (loc.Language() == engine::SystemLanguage::English) {
        EXPECT_EQ(Complete()->tMoves->text, "Daily 2026-03-02: " + moves + " moves (best\u00A0possible\u00A0" + moves + ")");
    }
    // The line breaks before the parenthesis, not inside it.
    for (const std::string& shown : Complete()->tMoves->WrappedLines())
        EXPECT_EQ(std::count(shown.begin(), shown.end(), '('), std::count(shown.begin(), shown.end(), ')')) << shown;

    // Back on the main screen: the day won, a streak of one.
    ASSERT_TRUE(game->Click("UIRoot/UILevelComplete/PopupWin/btnNextLevel"));
    ASSERT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
    game->Seconds(0.5);
    Picture main = Shot("daily-won");
    ExpectDrawn(main, "UIRoot/UIMain/Panel/btnDaily");
    ExpectDrawn(main, "UIRoot/UIMain/Panel/btnDaily/Done");
    ExpectDrawn(main, "UIRoot/UIMain/Panel/btnDaily/Streak");
    ExpectLegible("UIRoot/UIMain/Panel/btnDaily/Streak/tDailyStreak");
    DailyPuzzle::SetToday(std::nullopt);
}

// The key focus's frame as a player sees it: a light band between dark edges around the focused
// button, drawn on every theme, over a main-screen button and a shop cell.
TEST_F(ScreenTour, KeyFocusFrameOnEveryTheme) {
    ASSERT_NO_FATAL_FAILURE(Restart([](Msg::NormalData& d) { d.set_currlevelid(6); }));
    game->Seconds(1.0);
    std::vector<int32_t> themes;
    for (const auto& [id, theme] : DTTheme::Instance()->dicThemes) themes.push_back(id);
    auto wear = [&](int32_t id) {
        NormalDataHandler::Instance()->normalData->set_currselectbackgroundid(id);
        LevelPlayMgr::Instance()->RefreshBGSkin();
    };
    // The light band lies 1..13 canvas units outside the button's edge, the dark edges either side.
    auto expectFrame = [&](const Picture& pic) {
        engine::Button* b = engine::KeyFocus::Focused(game->rt());
        ASSERT_NE(b, nullptr);
        const engine::UiRect r = b->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
        const float unit = r.Size().x / b->gameObject()->GetComponent<engine::RectTransform>()->LocalRect().Size().x;
        const glm::vec2 mid(r.Center().x, r.max.y);
        EXPECT_GT(Luminance(pic.At(mid + glm::vec2(0, 7 * unit))), 0.8f) << "the light band";
        EXPECT_LT(Luminance(pic.At(mid + glm::vec2(0, 15.5f * unit))), 0.05f) << "its outer dark edge";
        EXPECT_LT(Luminance(pic.At(mid + glm::vec2(0, -2.0f * unit))), 0.05f) << "its inner dark edge";
    };
    game->rt().input().QueueKey({.key = engine::Key::Tab});
    game->Frames(2);
    ASSERT_EQ(engine::KeyFocus::Focused(game->rt()), game->rt().Find("UIRoot/UIMain/Panel/btnFreeGem")->GetComponent<engine::Button>());
    for (int32_t id : themes) {
        SCOPED_TRACE("theme " + std::to_string(id));
        wear(id);
        expectFrame(id == themes.front() || id == themes.back() ? Shot("key-focus-main-theme-" + std::to_string(id)) : Grab());
    }
    wear(themes.front());
    ASSERT_TRUE(game->Click("UIRoot/UIMain/Panel/btnCustomize"));
    game->rt().input().QueueKey({.key = engine::Key::Right});
    game->Seconds(1.0);
    expectFrame(Shot("key-focus-shop-cell"));
}
