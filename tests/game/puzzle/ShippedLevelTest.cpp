// A shipped level played to its win through taps alone, moves chosen by the level solver.
#include "BoardFixture.h"

#include "levels/LevelBoard.h"
#include "levels/LevelSolver.h"

namespace {

// Drives shipped level files through the real board until they are won. PlayShipped copies one
// file into the test's root, loads it as the current level, asks the solver for a plan from the
// loaded board, then taps out each move as a source and a target stick. The test plays the normal
// stage of a level and then its hard stage, and only the second win finishes the level and moves
// the player's level id on.
class ShippedLevel : public BoardTest {
protected:
    void PlayShipped(const std::string& folder, int id, bool hard) {
        std::string address = "Assets/GamePlay/DataTable/" + folder + "/Lv_" + std::to_string(id) + ".txt";
        std::filesystem::create_directories((root / address).parent_path());
        std::filesystem::copy_file(SourceDir() / "assets" / address, root / address);
        Data().normalData->set_currlevelid(id);
        Data().CurrNormalLevelIsHard = hard;
        mgr->LoadNextNormalLevel();
        rt->StepSeconds(5);
        ASSERT_FALSE(mgr->bInitViewing);
        // Taps are ignored while bWaitPlay is set, so it is cleared by hand before the plan is
        // played.
        mgr->bWaitPlay = false;
        levels::SolveResult plan =
            levels::SolveAny(levels::LevelBoard::FromLevel(mgr->levelData, mgr->levelHeight));
        ASSERT_TRUE(plan.Solvable()) << plan.reason;
        size_t winsBefore = tally.wins.size();
        for (const levels::Move& m : plan.moves) {
            ASSERT_EQ(tally.wins.size(), winsBefore) << "won before the plan ended";
            Tap(Stick(m.from));
            Tap(Stick(m.to));
            // The move needs time to land, because a stick that is still moving is refused as a
            // target of the next one.
            rt->StepSeconds(1.6);
        }
        rt->StepSeconds(1.0);
    }
};

TEST_F(ShippedLevel, BothStagesOfLevelTwelveAreWonByTaps) {
    PlayShipped("level", 12, false);
    ASSERT_EQ(tally.wins.size(), 1u);
    EXPECT_FALSE(tally.wins[0].bFinishLevel);
    PlayShipped("levelhard", 12, true);
    ASSERT_EQ(tally.wins.size(), 2u);
    EXPECT_TRUE(tally.wins[1].bFinishLevel);
    EXPECT_EQ(Data().CurrNormalLevelId(), 13);
}

}  // namespace
