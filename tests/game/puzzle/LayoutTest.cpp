// Board layout: rows and positions for every board size, row distance, camera, stick shape, background.
#include "BoardFixture.h"

#include "engine/render/MeshRenderer.h"
#include "game/puzzle/LevelFileIndex.h"
#include "game/puzzle/StickLayout.h"

namespace {

// Checks board geometry first as plain numbers and then on boards that are really built. The table
// tests call StickLayout directly with a stick count, a stick height and sometimes a row count,
// and one of them checks how LevelFileIndex turns a level number into a file number. The tests on
// the Layout fixture measure the scene instead: Play builds a board where one is needed, and then
// sticks, hit boxes, camera and background are read back through mgr and camera.
TEST(StickLayoutTable, RowLengthsAndCameraForEveryBoardSize) {
    struct Row {
        int n;
        std::vector<int> lengths;
        float camera;
    };
    const std::vector<Row> table = {
        {1, {1}, 6},        {2, {2}, 5},        {3, {3}, 6},        {4, {4}, 6},        {5, {3, 2}, 6},
        {6, {3, 3}, 6},     {7, {4, 3}, 6},     {8, {4, 4}, 6},     {9, {5, 4}, 7},     {10, {5, 5}, 7},
        {11, {4, 4, 3}, 7}, {12, {4, 4, 4}, 7}, {13, {5, 4, 4}, 7}, {14, {5, 5, 4}, 7}, {15, {5, 5, 5}, 7},
    };
    for (const Row& r : table) {
        SCOPED_TRACE(r.n);
        EXPECT_EQ(StickLayout::RowLengths(r.n), r.lengths);
        EXPECT_EQ(StickLayout::CameraSize(r.n), r.camera);
        auto pos = StickLayout::Positions(r.n, 4);
        ASSERT_EQ(pos.size(), size_t(r.n));
        // Each row is centred on x = 0 with sticks 1.4 apart.
        size_t k = 0;
        // Positions returns one flat list, row after row, so k runs on across rows while b
        // restarts at 0 in each; for 5 sticks the rows are k = 0 to 2 and k = 3 to 4.
        for (int len : r.lengths) {
            float sum = 0;
            for (int b = 0; b < len; ++b, ++k) {
                sum += pos[k].x;
                if (b) {
                    EXPECT_NEAR(pos[k].x - pos[k - 1].x, 1.4f, 1e-5);
                }
                // pos[k - b] is the first stick of the current row, so a whole row must share
                // exactly one z.
                EXPECT_EQ(pos[k].z, pos[k - b].z);
            }
            EXPECT_NEAR(sum, 0.0f, 1e-4);
        }
    }
}

// A wide window's fewer rows: as even as they can be, longer rows first; the board's own count is
// the table above.
TEST(StickLayoutTable, FewerRowsForAWideWindow) {
    struct Case {
        int n, rows;
        std::vector<int> lengths;
    };
    // The last case asks for more rows than there are sticks: 3 sticks in 5 rows become three rows
    // of one, with no empty rows.
    for (const Case& c : {Case{14, 2, {7, 7}}, Case{15, 2, {8, 7}}, Case{11, 2, {6, 5}}, Case{9, 1, {9}},
                          Case{13, 3, {5, 4, 4}}, Case{3, 5, {1, 1, 1}}}) {
        SCOPED_TRACE(std::to_string(c.n) + " in " + std::to_string(c.rows));
        EXPECT_EQ(StickLayout::RowLengths(c.n, c.rows), c.lengths);
        const auto pos = StickLayout::Positions(c.n, 5, c.rows);
        ASSERT_EQ(pos.size(), size_t(c.n));
        // A row of len sticks spans 1.4 * (len - 1), so its first stick stands half of that left
        // of centre: 7 sticks start at -0.7 * 6 = -4.2.
        EXPECT_NEAR(pos[0].x, -0.7f * float(c.lengths[0] - 1), 1e-5f);
    }
    // Leaving out the row count must give the same places as passing RowCount(n), at every size up
    // to the limit.
    for (int n = 1; n <= levels::kMaxBoardSticks; ++n) EXPECT_EQ(StickLayout::Positions(n, 6, StickLayout::RowCount(n)), StickLayout::Positions(n, 6)) << n;
}

TEST(StickLayoutTable, RowPlacesAndDistance) {
    auto four = StickLayout::Positions(4, 4);
    // One row lies at z = -3, and four sticks spread evenly about x = 0: (b - 1.5) * 1.4 gives
    // -2.1, -0.7, 0.7 and 2.1.
    std::vector<glm::vec3> want{{-2.1f, 0, -3}, {-0.7f, 0, -3}, {0.7f, 0, -3}, {2.1f, 0, -3}};
    for (size_t k = 0; k < 4; ++k) EXPECT_LT(glm::distance(four[k], want[k]), 1e-5f) << k;
    auto six = StickLayout::Positions(6, 5);
    // Two rows keep -3 as their middle: at height 5 they are 5 apart, so -3 + 2.5 = -0.5 and -3 -
    // 2.5 = -5.5. Index 3 is the first stick of the second row.
    EXPECT_FLOAT_EQ(six[0].z, -0.5f);
    EXPECT_FLOAT_EQ(six[3].z, -5.5f);
    EXPECT_FLOAT_EQ(six[3].x, -1.4f);
    auto eleven = StickLayout::Positions(11, 8);
    // Three rows are centred on z = -4 instead, and height 8 puts them 6.5 apart: -4 + 6.5 = 2.5,
    // -4, and -4 - 6.5 = -10.5.
    EXPECT_FLOAT_EQ(eleven[0].z, 2.5f);
    EXPECT_FLOAT_EQ(eleven[4].z, -4.0f);
    EXPECT_FLOAT_EQ(eleven[8].z, -10.5f);
    // From height 5 to 8 the distance grows by 0.5 per nut: 5 + 0.5 * (8 - 5) = 6.5. The built
    // positions must use that same distance.
    for (auto [h, d] : std::vector<std::pair<int, float>>{{5, 5.0f}, {6, 5.5f}, {7, 6.0f}, {8, 6.5f}}) {
        EXPECT_FLOAT_EQ(StickLayout::RowDistance(h), d) << h;
        auto p = StickLayout::Positions(6, h);
        EXPECT_FLOAT_EQ(p[0].z - p[3].z, d) << h;
    }
}

TEST(LevelFileIndexTable, FilesBeyondTheLastOne) {
    // An index line holds a folder name, its first file and its last file; the line starting with
    // # must not disturb the parse.
    LevelFileIndex idx = LevelFileIndex::Parse("# x\nlevel 1 500\nlevelhard 5 500\nspeciallevel 1 100\n");
    struct Case {
        LevelFileIndex::Set set;
        int level, file;
    };
    // Past file 500 the normal set repeats files 5 to 500, which is 496 files: level 996 gives 5 +
    // 991 mod 496 = 500, and 997 is back at 5. The special set repeats from file 1, so 250 gives 1
    // + 249 mod 100 = 50.
    for (Case c : {Case{LevelFileIndex::Set::Normal, 1, 1}, Case{LevelFileIndex::Set::Normal, 500, 500},
                   Case{LevelFileIndex::Set::Normal, 501, 5}, Case{LevelFileIndex::Set::Normal, 502, 6},
                   Case{LevelFileIndex::Set::Normal, 996, 500}, Case{LevelFileIndex::Set::Normal, 997, 5},
                   Case{LevelFileIndex::Set::Hard, 501, 5}, Case{LevelFileIndex::Set::Special, 100, 100},
                   Case{LevelFileIndex::Set::Special, 101, 1}, Case{LevelFileIndex::Set::Special, 250, 50}})
        EXPECT_EQ(idx.FileFor(c.set, c.level), c.file) << int(c.set) << " " << c.level;
    // With an empty index no last file is known, so the level number itself is the file number.
    EXPECT_EQ(LevelFileIndex::Parse("").FileFor(LevelFileIndex::Set::Normal, 900), 900);
}

class Layout : public BoardTest {};

TEST_F(Layout, StickShapeForItsHeight) {
    Play({{1, 1, 1, 0}, {1, 0, 0, 0}});
    StickBev* s = Stick(0);
    // A stick of height h shows h - 1 segments, so height 10 needs nine of them; the height 4
    // board here shows the first three.
    ASSERT_GE(s->listLoopModels.size(), 9u) << "segments for heights up to 10";
    for (size_t k = 0; k < s->listLoopModels.size(); ++k)
        EXPECT_EQ(s->listLoopModels[k]->gameObject()->ActiveSelf(), k < 3) << k;
    // One nut takes 0.3864 of height. The top sits at 0.2 + 3 * 0.3864 = 1.3592, and the hit box
    // is 4 * 0.3864 = 1.5456 tall, centred at 2.5 * 0.3864 = 0.966.
    EXPECT_NEAR(s->goTop->transform().localPosition.y, 1.3592f, 1e-5);
    EXPECT_NEAR(s->HitBox()->center.y, 0.966f, 1e-5);
    EXPECT_NEAR(s->HitBox()->size.y, 1.5456f, 1e-5);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.0f);
}

TEST_F(Layout, FullBoardOfHeightEightIsInView) {
    std::vector<std::vector<int>> sticks(levels::kMaxBoardSticks, std::vector<int>(8, 0));
    Play(sticks);
    ASSERT_EQ(mgr->listStickBev.size(), size_t(levels::kMaxBoardSticks));
    // The table's zoom is the closest view; a board that would reach the screens' buttons is seen from further.
    EXPECT_GE(camera->orthographicSize, 7.0f);
    for (int i = 0; i < 15; ++i) {
        StickBev* s = Stick(i);
        // These points stand for the stick's outline: half a unit to either side of its foot, and
        // 1.2 above its top piece to leave room over it. Each must fall inside the 1080 x 1920
        // screen and beyond the near plane.
        for (glm::vec3 p : {s->transform().Position() + glm::vec3(-0.5f, 0, 0), s->transform().Position() + glm::vec3(0.5f, 0, 0),
                            s->goTop->transform().Position() + glm::vec3(0, 1.2f, 0)}) {
            glm::vec3 sp = camera->WorldToScreenPoint(p);
            EXPECT_GT(sp.x, 0);
            EXPECT_LT(sp.x, 1080);
            EXPECT_GT(sp.y, 0);
            EXPECT_LT(sp.y, 1920);
            EXPECT_GT(sp.z, camera->nearClip);
        }
    }
    // Every stick can be hit by a tap at its projected hit box.
    for (int i = 0; i < 15; ++i) {
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(camera->ScreenPointToRay(ScreenOf(Stick(i))), hit));
        // Hitting something is not enough: with three rows on screen, the collider found must
        // belong to the stick that was aimed at, not to a neighbour or a stick of another row.
        EXPECT_EQ(hit.collider->gameObject()->GetComponent<StickBev>(), Stick(i));
    }
}

TEST_F(Layout, BackgroundCoversTheViewAtEveryWindowShapeWithoutStretching) {
    auto* bg = mgr->rendererBackGround.Get();
    ASSERT_NE(bg, nullptr);
    // The scale before any resize gives the picture's proportions, which later scales are compared
    // with.
    const glm::vec3 content = bg->transform().localScale;
    for (glm::ivec2 w : {glm::ivec2(1080, 1920), glm::ivec2(1080, 2400), glm::ivec2(1920, 1080), glm::ivec2(768, 1024)}) {
        SCOPED_TRACE(std::to_string(w.x) + " x " + std::to_string(w.y));
        rt->SetScreenSize(w.x, w.y);
        // The fit depends on the window's shape, so it is refreshed after the new screen size is
        // set.
        mgr->RefreshBGSkin();
        const glm::vec3 s = bg->transform().localScale;
        EXPECT_NEAR(s.x / s.y, content.x / content.y, 1e-4f);
        // orthographicSize is half the height of the view, so the view is twice that high and
        // Aspect() times as wide: size 5 at 1920 x 1080 needs at least 10 by about 17.8.
        EXPECT_GE(s.y, 2.0f * camera->orthographicSize - 1e-3f);
        EXPECT_GE(s.x, 2.0f * camera->orthographicSize * camera->Aspect() - 1e-3f);
    }
    // The renderer draws a private copy: theme changes never reach the shared material file.
    EXPECT_EQ(bg->SharedMaterial(), mgr->matBackGround);
    ASSERT_NE(mgr->matBackGroundResLoader, nullptr);
}

TEST_F(Layout, PaletteHasTwelveDistinctColours) {
    ASSERT_GE(mgr->listColorMat.size(), 12u);
    // Compares each pair once. The conversion to vec3 drops alpha, so two colours that differ in
    // transparency alone would fail.
    for (size_t i = 0; i < mgr->listColorMat.size(); ++i)
        for (size_t j = i + 1; j < mgr->listColorMat.size(); ++j)
            EXPECT_GT(glm::distance(glm::vec3(mgr->listColorMat[i]->color), glm::vec3(mgr->listColorMat[j]->color)), 0.2f)
                << i << " " << j;
}

}  // namespace
