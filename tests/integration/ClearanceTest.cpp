// Every shipped board, at every window shape the game is laid out for: no stick's hit area and no
// nut lies under a screen element of the main or the playing screen, or under the banner, with and
// without the extra stick.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "GameHarness.h"
#include "engine/input/BoxCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/config/LevelDataReader.h"
#include "game/framework/ScreenShape.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/puzzle/LevelFileIndex.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/puzzle/NutBev.h"
#include "game/puzzle/StickBev.h"
#include "levels/LevelStages.h"

namespace {

using Set = LevelFileIndex::Set;

struct Board {
    Set set;
    int level;
    int sticks;
    int height;
};

// The first level of each board shape (stick count, height) among every shipped level: the layout
// depends on nothing else.
std::vector<Board> ShippedShapes(engine::Runtime& rt) {
    const LevelFileIndex index = LevelFileIndex::FromAssets(rt.Assets());
    std::map<std::pair<int, int>, Board> shapes;
    for (Set set : {Set::Normal, Set::Hard, Set::Special}) {
        const int first = set == Set::Hard ? levels::kFirstHardLevel : 1;
        for (int id = first; id <= index.Last(set); ++id) {
            const std::string address = set == Set::Hard      ? LevelDataReader::HardLevelAddress(id)
                                        : set == Set::Special ? LevelDataReader::SpecialLevelAddress(id)
                                                              : LevelDataReader::NormalLevelAddress(id);
            ConfigPB::LevelData data;
            int height = 0;
            if (!LevelDataReader::ReadLevel(address, &data, &height)) continue;
            shapes.emplace(std::make_pair(data.data_size(), height), Board{set, id, data.data_size(), height});
        }
    }
    std::vector<Board> out;
    for (auto& [k, b] : shapes) out.push_back(b);
    return out;
}

engine::UiRect Projected(const std::vector<glm::vec3>& corners) {
    engine::UiRect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const glm::vec3& c : corners) {
        const glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(c);
        r.min = glm::min(r.min, glm::vec2(s));
        r.max = glm::max(r.max, glm::vec2(s));
    }
    return r;
}

std::vector<glm::vec3> BoxCorners(glm::vec3 centre, glm::vec3 half) {
    std::vector<glm::vec3> out;
    for (int i = 0; i < 8; ++i)
        out.push_back(centre + half * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    return out;
}

bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.min.x < b.max.x - 1 && b.min.x < a.max.x - 1 && a.min.y < b.max.y - 1 && b.min.y < a.max.y - 1;
}

// Notices that show for a moment over the board (the start tip, the no-move banner, the stuck hint,
// the dead-end notice, the victory banner and its bursts) are meant to: the player is not tapping then.
bool Transient(engine::GameObject* g) {
    for (; g; g = g->Parent())
        for (const char* n : {"tfPopupStartLevel", "tfNoMorePossibleMove", "tfAddStickTip", "tfDeadEnd", "Victory", "fxNormal", "fxHard"})
            if (g->Name() == n) return true;
    return false;
}

// What the player sees drawn on the screen: every visible element but the ones spread over the
// whole screen (backdrops), which draw nothing over the board.
std::vector<std::pair<std::string, engine::UiRect>> Elements(GameHarness& game, const std::vector<std::string>& roots) {
    std::vector<std::pair<std::string, engine::UiRect>> out;
    const glm::vec2 screen(game.rt().ScreenWidth(), game.rt().ScreenHeight());
    for (const std::string& root : roots) {
        engine::GameObject* go = game.rt().Find(root);
        if (!go || !go->ActiveInHierarchy()) continue;
        std::vector<engine::Graphic*> gs;
        go->GetComponentsInChildren<engine::Graphic>(gs);
        for (engine::Graphic* g : gs) {
            if (!g->gameObject()->ActiveInHierarchy() || !g->enabled() || g->DrawColor().a < 0.02f) continue;
            if (Transient(g->gameObject())) continue;
            const engine::UiRect r = g->Rect()->ScreenRect();
            if (r.Size().x * r.Size().y > 0.5f * screen.x * screen.y) continue;
            out.emplace_back(g->gameObject()->Name(), r);
        }
    }
    return out;
}

// Names every stick part and nut that lies under an element.
std::string Faults(GameHarness& game, const std::vector<std::string>& roots) {
    std::ostringstream faults;
    const auto elements = Elements(game, roots);
    LevelPlayMgr* board = LevelPlayMgr::Instance();
    for (size_t i = 0; i < board->listStickBev.size(); ++i) {
        StickBev* s = board->listStickBev[i].Get();
        if (!s) continue;
        std::vector<engine::BoxCollider*> boxes;
        s->gameObject()->GetComponentsInChildren<engine::BoxCollider>(boxes);
        std::vector<std::pair<std::string, engine::UiRect>> parts;
        for (engine::BoxCollider* b : boxes) {
            const glm::vec3 scale = b->transform().LossyScale();
            parts.emplace_back("hit area", Projected(BoxCorners(b->WorldCenter(), b->size * scale * 0.5f)));
        }
        for (size_t k = 0; k < s->listNutBev.size(); ++k)
            if (NutBev* n = s->listNutBev[k].Get())
                parts.emplace_back("nut " + std::to_string(k),
                                   Projected(BoxCorners(n->transform().Position() + glm::vec3(0, 0.2f, 0), glm::vec3(0.5f, 0.2f, 0.5f))));
        for (const auto& [what, r] : parts)
            for (const auto& [name, e] : elements)
                if (Overlap(r, e)) faults << " stick " << i << " " << what << " under " << name << ";";
    }
    return faults.str();
}

TEST(Clearance, EveryShippedBoardStaysClearOfEveryButtonAndTheBannerAtEveryWindowShape) {
    const glm::ivec2 windows[] = {{540, 960}, {1080, 2400}, {1920, 1080}, {768, 1024}};
    for (const glm::ivec2 w : windows) {
        SCOPED_TRACE(std::to_string(w.x) + " x " + std::to_string(w.y));
        GameHarness game;
        game.rt().SetScreenSize(w.x, w.y);
        ASSERT_TRUE(game.BootToMainScreen());
        NormalDataHandler::Instance()->normalData->set_propaddrowcount(1000);
        const std::vector<Board> shapes = ShippedShapes(game.rt());
        ASSERT_GE(shapes.size(), 5u);
        const std::string banner = engine::LocalAdService::kBannerName;
        for (const char* screen : {"UIMain", "UILevelPlaying"}) {
            if (std::string(screen) == "UILevelPlaying") {
                ASSERT_TRUE(game.Click("UIRoot/UIMain/Panel/btnTapToStart"));
            }
            const std::vector<std::string> roots = {std::string("UIRoot/") + screen, banner};
            for (const Board& b : shapes) {
                SCOPED_TRACE(std::string(screen) + ", " + std::to_string(b.sticks) + " sticks of height " +
                             std::to_string(b.height) + " (level " + std::to_string(b.level) + ")");
                LevelPlayMgr* board = LevelPlayMgr::Instance();
                if (b.set == Set::Special) board->LoadSpecialLevel(b.level);
                else board->LoadLevel(b.level, b.set == Set::Hard);
                ASSERT_TRUE(game.StepUntil([board] { return !board->bInitViewing; }, 10));
                game.Seconds(0.5);
                EXPECT_EQ(Faults(game, roots), "");
                if (b.sticks < LevelPlayMgr::maxStickCount) {
                    board->AddStick();
                    game.Frames(2);
                    EXPECT_EQ(Faults(game, roots), "") << "with the extra stick";
                }
            }
        }
    }
}

}  // namespace

namespace {

TEST(Clearance, AResizedWindowIsLaidOutAgainOnTheNextFrame) {
    GameHarness game;
    game.rt().SetScreenSize(540, 960);
    ASSERT_TRUE(game.BootToMainScreen());
    ASSERT_TRUE(game.Click("UIRoot/UIMain/Panel/btnTapToStart"));
    LevelPlayMgr* board = LevelPlayMgr::Instance();
    ASSERT_TRUE(game.StepUntil([board] { return !board->bInitViewing; }, 10));
    const std::vector<std::string> roots = {"UIRoot/UILevelPlaying", engine::LocalAdService::kBannerName};
    const float portraitSize = engine::Camera::Main()->orthographicSize;

    // Landscape: a portrait column in the middle of the full height; beside it, only background.
    game.rt().SetScreenSize(1920, 1080);
    game.Frames(1);
    const engine::UiRect area = engine::Canvas::ScreenArea();
    EXPECT_NEAR(area.Size().x, 1080.0f * 9.0f / 16.0f, 0.5f);
    EXPECT_NEAR(area.Center().x, 960.0f, 0.5f);
    const engine::UiRect pause = game.rt().Find("UIRoot/UILevelPlaying/Panel/btnPause")->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_TRUE(area.Contains(pause.min) && area.Contains(pause.max));
    EXPECT_EQ(Faults(game, roots), "");
    // Beside the column the board's band takes taps; above and below it is background.
    EXPECT_TRUE(ScreenShape::InPlayArea(glm::vec2(100.0f, 540.0f)));
    EXPECT_FALSE(ScreenShape::InPlayArea(glm::vec2(100.0f, 60.0f)));

    // A tall phone: the view widens so the whole board stays in the width.
    game.rt().SetScreenSize(1080, 2400);
    game.Frames(1);
    EXPECT_GT(engine::Camera::Main()->orthographicSize, portraitSize);
    EXPECT_EQ(Faults(game, roots), "");
    // And a stick still answers a tap at its projected centre.
    StickBev* s = board->listStickBev.at(0).Get();
    game.TapWorld(s->gameObject()->GetComponentInChildren<engine::BoxCollider>()->WorldCenter());
    EXPECT_EQ(board->currSelectStickIndex, 0);
}

}  // namespace

namespace {

// The pause screen dims the whole window, beside a portrait column too, and its panel stands in the
// column clear of the banner at every window shape.
TEST(Clearance, ThePauseScreenDimsTheWholeWindowAndItsPanelStaysClearOfTheBanner) {
    const glm::ivec2 windows[] = {{540, 960}, {1080, 2400}, {1920, 1080}, {768, 1024}};
    for (const glm::ivec2 w : windows) {
        SCOPED_TRACE(std::to_string(w.x) + " x " + std::to_string(w.y));
        GameHarness game;
        game.rt().SetScreenSize(w.x, w.y);
        ASSERT_TRUE(game.BootToMainScreen());
        ASSERT_TRUE(game.Click("UIRoot/UIMain/Panel/btnTapToStart"));
        ASSERT_TRUE(game.StepUntil([] { return !LevelPlayMgr::Instance()->bInitViewing; }, 10));
        ASSERT_TRUE(game.Click("UIRoot/UILevelPlaying/Panel/btnPause"));
        game.Seconds(0.5);
        engine::GameObject* pause = game.rt().Find("UIRoot/UIPause");
        ASSERT_TRUE(pause && pause->ActiveInHierarchy());
        const engine::UiRect dim = pause->GetComponent<engine::Graphic>()->Rect()->ScreenRect();
        EXPECT_NEAR(dim.min.x, 0.0f, 0.5f);
        EXPECT_NEAR(dim.min.y, 0.0f, 0.5f);
        EXPECT_NEAR(dim.max.x, float(w.x), 0.5f);
        EXPECT_NEAR(dim.max.y, float(w.y), 0.5f);

        const engine::UiRect panel = game.rt().Find("UIRoot/UIPause/Panel")->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::UiRect area = engine::Canvas::ScreenArea();
        EXPECT_TRUE(area.Contains(panel.min) && area.Contains(panel.max));
        engine::GameObject* strip = game.rt().Find(std::string(engine::LocalAdService::kBannerName) + "/Strip");
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(strip->ActiveInHierarchy());
        const engine::UiRect banner = strip->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_FALSE(Overlap(panel, banner)) << "panel from " << panel.min.y << ", banner up to " << banner.max.y;
        // The panel's buttons still answer in the column.
        ASSERT_TRUE(game.Click("UIRoot/UIPause/Panel/btnBack"));
        game.Frames(2);
        EXPECT_FALSE(LevelPlayMgr::Instance()->bPause);
    }
}

}  // namespace

namespace {

// On a landscape window the board is not held to the portrait column: the largest board takes
// fewer, longer rows across the width, its nuts drawn larger, and a stick beside the column answers.
TEST(Clearance, AWideWindowLaysTheLargestBoardOutInLongerRowsAcrossItsWidth) {
    GameHarness game;
    game.rt().SetScreenSize(1920, 1080);
    ASSERT_TRUE(game.BootToMainScreen());
    LevelPlayMgr* board = LevelPlayMgr::Instance();
    board->LoadLevel(500, true);  // 14 sticks of 6
    ASSERT_TRUE(game.StepUntil([board] { return !board->bInitViewing; }, 10));
    ASSERT_TRUE(game.Click("UIRoot/UIMain/Panel/btnTapToStart"));
    game.Seconds(0.5);
    ASSERT_EQ(board->listStickBev.size(), 14u);
    std::set<float> rows;
    for (auto& s : board->listStickBev) rows.insert(s->transform().Position().z);
    EXPECT_EQ(rows.size(), 2u);
    const auto nutPixels = [] {
        NutBev* nut = LevelPlayMgr::Instance()->listStickBev[0]->listNutBev[0].Get();
        const glm::vec3 p = nut->transform().Position();
        return engine::Camera::Main()->WorldToScreenPoint(p + glm::vec3(0, 0.3864f, 0)).y - engine::Camera::Main()->WorldToScreenPoint(p).y;
    };
    const float wide = nutPixels();
    EXPECT_EQ(Faults(game, {"UIRoot/UILevelPlaying", engine::LocalAdService::kBannerName}), "");

    // A stick with nuts beside the column takes a tap.
    const engine::UiRect column = engine::Canvas::ScreenArea();
    int beside = -1;
    for (size_t k = 0; k < board->listStickBev.size() && beside < 0; ++k) {
        StickBev* s = board->listStickBev[k].Get();
        const glm::vec3 at = engine::Camera::Main()->WorldToScreenPoint(s->HitBox()->WorldCenter());
        if (s->topColor() != -1 && !column.Contains(glm::vec2(at))) beside = int(k);
    }
    ASSERT_GE(beside, 0);
    game.TapWorld(board->listStickBev[size_t(beside)]->HitBox()->WorldCenter());
    EXPECT_EQ(board->currSelectStickIndex, beside);

    // Back to a phone's shape, the board takes its portrait rows again.
    game.rt().SetScreenSize(540, 960);
    game.Frames(1);
    rows.clear();
    for (auto& s : board->listStickBev) rows.insert(s->transform().Position().z);
    EXPECT_EQ(rows.size(), 3u);
    // Before, the column's three rows drew it only 1.125 times as large as a phone does.
    EXPECT_GT(wide, 1.3f * nutPixels());
}

}  // namespace
