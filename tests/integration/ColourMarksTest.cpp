// The colour-mark switch as a player uses it: turned on from the pause screen, kept across a
// restart, never on a nut whose colour is still hidden, and carried by the shop's skin previews.
#include "LevelPlayingTest.h"

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/puzzle/NutBev.h"

using namespace playing;

namespace {

constexpr const char* kSwitch = "UIRoot/UIPause/Panel/btnColourMarksRow/btnColourMarks";

bool MarkShown(const NutBev& nut) {
    const engine::MeshRenderer* mark = nut.colourMark.Get();
    return mark && mark->gameObject()->ActiveInHierarchy();
}

// Every nut on the board wears its mark exactly when its colour is known; returns how many are hidden.
int ExpectMarksOnKnownColours(bool on) {
    int hidden = 0;
    LevelPlayMgr* board = LevelPlayMgr::Instance();
    for (auto& stick : board->listStickBev)
        for (auto& ref : stick->listNutBev) {
            const NutBev& nut = *ref.Get();
            hidden += nut.bMasking;
            EXPECT_EQ(MarkShown(nut), on && !nut.bMasking) << "colour " << nut.color;
            if (MarkShown(nut)) {
                EXPECT_EQ(nut.colourMark->SharedMaterial(), board->listColourMarkMat[size_t(nut.color - 1)]);
            }
        }
    return hidden;
}

}  // namespace

TEST(ColourMarks, SwitchTurnsMarksOnKeepsThemAcrossARestartAndLeavesHiddenNutsBare) {
    // Level 8 hides its colours until each nut first reaches the top.
    const std::filesystem::path dir = GameHarness::FreshDir();
    {
        Booted game(SavedGame{.level = 8});
        ASSERT_TRUE(StartLevel(*game));
        EXPECT_FALSE(PlayerLocalCacheMgr::instance->IsShowColourMarks());  // off on a fresh install
        ExpectMarksOnKnownColours(false);

        ASSERT_TRUE(ClickOn(*game, "btnPause"));
        engine::GameObject* sw = game->rt().Find(kSwitch);
        ASSERT_NE(sw, nullptr);
        EXPECT_FALSE(sw->Child(0)->ActiveSelf());
        ASSERT_TRUE(game->Click(kSwitch));
        EXPECT_TRUE(sw->Child(0)->ActiveSelf());
        EXPECT_FALSE(sw->Child(1)->ActiveSelf());
        EXPECT_TRUE(PlayerLocalCacheMgr::instance->IsShowColourMarks());
        ASSERT_TRUE(game->Click("UIRoot/UIPause/Panel/btnBack"));
        const int hidden = ExpectMarksOnKnownColours(true);
        ASSERT_GT(hidden, 0);

        // A move uncovers the nut under the one that left: it gets its mark with its colour.
        const levels::SolveResult plan = Plan();
        ASSERT_FALSE(plan.moves.empty());
        StickBev* from = LevelPlayMgr::Instance()->StickAt(plan.moves[0].from);
        ASSERT_GE(from->listNutBev.size(), 2u);
        NutBev* below = from->listNutBev[from->listNutBev.size() - 1 - size_t(from->topColorCount())].Get();
        ASSERT_TRUE(below->bMasking);
        Move(*game, plan.moves[0].from, plan.moves[0].to);
        EXPECT_FALSE(below->bMasking);
        EXPECT_TRUE(MarkShown(*below));
        EXPECT_LT(ExpectMarksOnKnownColours(true), hidden);
        game->Seconds(0.5);  // the settings cache writes within 0.1 s
        game->Quit();
        std::filesystem::copy(game->DataDir(), dir, std::filesystem::copy_options::recursive);
    }
    {
        GameHarness again(dir);
        ASSERT_TRUE(again.BootToMainScreen());
        EXPECT_TRUE(PlayerLocalCacheMgr::instance->IsShowColourMarks());
        ASSERT_TRUE(StartLevel(again));
        EXPECT_GT(ExpectMarksOnKnownColours(true), 0);

        // Turned off again, every mark goes at once.
        ASSERT_TRUE(ClickOn(again, "btnPause"));
        ASSERT_TRUE(again.Click(kSwitch));
        ASSERT_TRUE(again.Click("UIRoot/UIPause/Panel/btnBack"));
        ExpectMarksOnKnownColours(false);
    }
    std::filesystem::remove_all(dir);
}

TEST(ColourMarks, ShopSkinPreviewWearsTheMarksOfThePreviewedSkin) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    PlayerLocalCacheMgr::instance->SetIsShowColourMarks(true);
    LevelPlayMgr::Instance()->RefreshColourMarks();
    const int32_t skin = NormalDataHandler::Instance()->CurrSelectNutId() == 2 ? 3 : 2;
    ASSERT_TRUE(game.Click("UIRoot/UIMain/Panel/btnCustomize"));
    ASSERT_TRUE(game.Click("UIRoot/UIShop/Panel/btnSkin"));
    const std::string entry = "UIRoot/UIShop/Panel/tfSkin/Grid/Skin_" + std::to_string(skin);
    ASSERT_TRUE(game.Click(entry));
    ASSERT_TRUE(game.Click(entry));  // the second tap previews it on the board
    LevelPlayMgr* board = LevelPlayMgr::Instance();
    int nuts = 0;
    for (auto& stick : board->listStickBev)
        for (auto& ref : stick->listNutBev) {
            ++nuts;
            EXPECT_TRUE(MarkShown(*ref.Get()));
            EXPECT_EQ(ref->colourMark->mesh, board->listColourMarkMesh[size_t(skin - 1)]);
        }
    EXPECT_GT(nuts, 0);
}

// Marks turned on during play are the chosen skin's from the first frame they show, and the same
// after the shop (whose leaving puts the skin on every nut again) as before it.
TEST(ColourMarks, MarksKeepTheirSkinsShapeAcrossAShopVisit) {
    Booted game(SavedGame{.level = 1});
    // The nut template is built with the first skin's marks; a new player's skin is another.
    ASSERT_NE(NormalDataHandler::Instance()->CurrSelectNutId(), 1);
    ASSERT_TRUE(StartLevel(*game));
    ASSERT_TRUE(ClickOn(*game, "btnPause"));
    ASSERT_TRUE(game->Click(kSwitch));
    ASSERT_TRUE(game->Click("UIRoot/UIPause/Panel/btnBack"));
    LevelPlayMgr* board = LevelPlayMgr::Instance();
    const auto skinMesh = [board] { return board->listColourMarkMesh[size_t(NormalDataHandler::Instance()->CurrSelectNutId() - 1)]; };
    const auto expectSkinMarks = [&](const char* when) {
        int nuts = 0;
        for (auto& stick : board->listStickBev)
            for (auto& ref : stick->listNutBev) {
                ++nuts;
                ASSERT_TRUE(MarkShown(*ref.Get())) << when;
                EXPECT_EQ(ref->colourMark->mesh.get(), skinMesh().get()) << when;
            }
        EXPECT_GT(nuts, 0) << when;
    };
    expectSkinMarks("in play");

    ASSERT_TRUE(ClickOn(*game, "btnPause"));
    ASSERT_TRUE(game->Click("UIRoot/UIPause/Panel/btnRetry"));
    game->Seconds(1.0);
    expectSkinMarks("on the main screen");
    ASSERT_TRUE(game->Click("UIRoot/UIMain/Panel/btnCustomize"));
    ASSERT_TRUE(game->Click("UIRoot/UIShop/Panel/btnBack"));
    expectSkinMarks("after the shop");
}

// On every skin the front mark's picture reaches the board camera unsheared: its across and up
// edges stand square on screen, in the proportion of a mark on a plain upright face (the round
// skin's), so a circle shows as on the round nut and a square stays a rectangle, however the side
// under it is slanted (a star's face, a gear's teeth).
TEST(ColourMarks, FrontMarksShowUndistortedThroughTheBoardCameraOnEverySkin) {
    Booted game(SavedGame{.level = 1});
    ASSERT_TRUE(StartLevel(*game));
    LevelPlayMgr* board = LevelPlayMgr::Instance();
    const engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    const glm::vec3 at = board->listStickBev[0]->listNutBev[0]->transform().Position();
    ASSERT_FALSE(board->listColourMarkMesh.empty());
    float roundUpPerAcross = 0.0f;
    for (size_t k = 0; k < board->listColourMarkMesh.size(); ++k) {
        SCOPED_TRACE("skin " + std::to_string(k + 1));
        const engine::Mesh& mesh = *board->listColourMarkMesh[k];
        std::vector<std::pair<glm::vec2, glm::vec2>> front;  // picture point, screen point
        for (const engine::Vertex& v : mesh.vertices)
            if (v.normal.z > 0.5f) front.emplace_back(v.uv, glm::vec2(cam->WorldToScreenPoint(at + v.position)));
        ASSERT_GE(front.size(), 4u);
        const auto screenOf = [&](glm::vec2 uv) {
            for (const auto& [u, s] : front)
                if (glm::length(u - uv) < 1e-4f) return s;
            ADD_FAILURE() << "no corner at " << uv.x << "," << uv.y;
            return glm::vec2(0.0f);
        };
        const glm::vec2 origin = screenOf({0, 0}), across = screenOf({1, 0}) - origin, up = screenOf({0, 1}) - origin;
        const float size = glm::length(up);
        ASSERT_GT(size, 2.0f);
        if (k == 0) roundUpPerAcross = size / glm::length(across);
        EXPECT_NEAR(size / glm::length(across), roundUpPerAcross, 0.03f);
        EXPECT_LT(std::abs(glm::dot(across, up)) / (size * glm::length(across)), 0.03f);
        // Every strip of it lies where the flat picture would.
        for (const auto& [u, s] : front)
            EXPECT_LT(glm::length(s - (origin + u.x * across + u.y * up)), 0.03f * size) << "at " << u.x << "," << u.y;
    }
}
