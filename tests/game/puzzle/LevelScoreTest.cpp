// A level's moves and par over its stages: added up, and withheld when a stage was skipped or has no par.
#include <gtest/gtest.h>

#include "game/puzzle/LevelScore.h"

namespace {

struct Stage {
    int32_t par;
    int32_t moves;
    bool skipped;
};

TEST(LevelScore, AddsUpTheStagesWonAndWithholdsAScoreThatCannotBeTrue) {
    const struct {
        std::vector<Stage> stages;
        bool has;
        int32_t moves, par;
        bool perfect;
    } cases[] = {
        {{{17, 19, false}}, true, 19, 17, false},
        {{{6, 6, false}, {11, 11, false}}, true, 17, 17, true},
        {{{6, 8, false}, {11, 11, false}}, true, 19, 17, false},
        {{{6, 0, true}, {11, 11, false}}, false, 11, 17, false},  // the first stage skipped
        {{{6, 6, false}, {0, 12, false}}, false, 18, 0, false},   // the hard stage has no par
        {{}, false, 0, 0, false},                                  // nothing won yet
    };
    for (const auto& c : cases) {
        LevelScore score;
        score.BeginLevel();
        for (const Stage& s : c.stages) {
            score.BeginStage(s.par);
            score.StageWon(s.moves, s.skipped);
        }
        EXPECT_EQ(score.HasScore(), c.has);
        EXPECT_EQ(score.Moves(), c.moves);
        EXPECT_EQ(score.Par(), c.par);
        EXPECT_EQ(score.Perfect(), c.perfect);
    }
}

TEST(LevelScore, ANewLevelStartsFromNothing) {
    LevelScore score;
    score.BeginStage(4);
    score.StageWon(0, true);
    score.BeginLevel();
    score.BeginStage(5);
    score.StageWon(5, false);
    EXPECT_TRUE(score.HasScore());
    EXPECT_EQ(score.Moves(), 5);
    EXPECT_TRUE(score.Perfect());
}

}  // namespace
