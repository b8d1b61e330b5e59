// Small utilities: weighted picker, angle helpers, two-key map, game speed, frame counter, root object.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/framework/FrameWorkRoot.h"
#include "game/framework/GameSpeedMgr.h"
#include "game/framework/MathUtility.h"
#include "game/framework/MultiKeyDictionary.h"
#include "game/framework/RatioRandom.h"
#include "game/framework/UpdateFrame.h"

namespace {

TEST(RatioRandomTest, EmptyPickerGivesMinusOne) {
    RatioRandom picker;
    // -1 is no valid index, so callers have to test for it before using the result on a list.
    EXPECT_EQ(picker.RandomIndex(), -1);
    EXPECT_TRUE(picker.RandomMultipleIndex(2, true).empty());
}

TEST(RatioRandomTest, RollsLandOnTheirWeightedIndexAndZeroWeightsAreNeverPicked) {
    RatioRandom picker;
    // The weights split the rolls 0 to 3: index 0 takes roll 0, index 1 has no width and takes
    // none, and index 2 takes rolls 1, 2 and 3.
    for (int w : {1, 0, 3}) picker.AddRatio(w);
    EXPECT_EQ(picker.TotalValue(), 4);
    const std::pair<int, int> rolls[] = {{0, 0}, {1, 2}, {2, 2}, {3, 2}};
    for (auto [r, index] : rolls) EXPECT_EQ(picker.IndexForRoll(r), index) << "roll " << r;

    // Without a seed of its own the picker draws from the shared generator. Seeding that one makes
    // the counts below the same in every run.
    engine::Random::Shared().Seed(11);
    int counts[3] = {};
    for (int i = 0; i < 2000; ++i) ++counts[picker.RandomIndex()];
    EXPECT_EQ(counts[1], 0);
    EXPECT_GT(counts[0], 300);  // about 500 expected
    EXPECT_GT(counts[2], 1300);  // about 1500 expected
}

TEST(RatioRandomTest, SeededPickerGivesTheSameIndexEveryCall) {
    RatioRandom picker;
    for (int w = 1; w <= 10; ++w) picker.AddRatio(w);
    // With a seed set, each call starts from that seed again, so the picker repeats one index
    // instead of walking through a sequence.
    picker.randomSeed = 7;
    int first = picker.RandomIndex();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(picker.RandomIndex(), first);
    // And it matches a fresh generator with that seed.
    EXPECT_EQ(first, picker.IndexForRoll(engine::Random(7).Range(0, 55)));
}

TEST(RatioRandomTest, DrawsWithoutRepetitionUseEachIndexOnceAndAccumulate) {
    RatioRandom picker;
    for (int w : {5, 1, 2}) picker.AddRatio(w);
    auto first = picker.RandomMultipleIndex(3, false);
    ASSERT_EQ(first.size(), 3u);
    // The order of the draws is random, so they are compared as a set. Together with the size of 3
    // this proves that no index came twice.
    EXPECT_EQ(std::set<int>(first.begin(), first.end()), (std::set<int>{0, 1, 2}));
    // Each draw spends the weight it picked, so the total falls from 8 to 0. The picker needs new
    // weights before it can draw again.
    EXPECT_EQ(picker.TotalValue(), 0);

    // Without Clear the old results stay; with the weights spent nothing more is drawn.
    auto again = picker.RandomMultipleIndex(3, false);
    EXPECT_EQ(again, first);

    picker.Clear();
    // Clear removes the earlier results, and with no weight to draw from even repeatable draws
    // give an empty list.
    EXPECT_TRUE(picker.RandomMultipleIndex(1, true).empty());
}

TEST(RatioRandomTest, TooManyDrawsWithoutRepetitionLeaveTheListUnchanged) {
    RatioRandom picker;
    for (int w : {1, 1, 1}) picker.AddRatio(w);
    // Four draws from three entries are refused as a whole. There is no partial result, and the
    // weights stay unspent.
    EXPECT_TRUE(picker.RandomMultipleIndex(4, false).empty());
    EXPECT_EQ(picker.TotalValue(), 3);
}

TEST(RatioRandomTest, RepeatableDrawsKeepTheWeightsAndSeededDrawsRepeat) {
    RatioRandom picker;
    for (int w : {0, 4, 0, 6}) picker.AddRatio(w);
    picker.randomSeed = 3;
    auto draws = picker.RandomMultipleIndex(50, true);
    ASSERT_EQ(draws.size(), 50u);
    // Only indices 1 and 3 carry weight, so no other index may turn up in the 50 draws.
    for (int i : draws) EXPECT_TRUE(i == 1 || i == 3) << i;
    EXPECT_EQ(picker.TotalValue(), 10);

    // A second picker with the same weights and seed must give the same list, so the result
    // depends on nothing else.
    RatioRandom twin;
    for (int w : {0, 4, 0, 6}) twin.AddRatio(w);
    twin.randomSeed = 3;
    EXPECT_EQ(twin.RandomMultipleIndex(50, true), draws);
}

TEST(RatioRandomTest, DrawsWithoutRepetitionStopWhenOnlyZeroWeightsAreLeft) {
    RatioRandom picker;
    // Three draws from three entries pass the size check, but the middle weight is 0. After
    // indices 0 and 2 the total is used up and drawing stops at two results.
    for (int w : {2, 0, 3}) picker.AddRatio(w);
    auto draws = picker.RandomMultipleIndex(3, false);
    EXPECT_EQ(std::set<int>(draws.begin(), draws.end()), (std::set<int>{0, 2}));
    EXPECT_EQ(draws.size(), 2u);
}

TEST(MathUtilityTest, AnglesMatchTheirDirections) {
    struct Case {
        glm::vec2 dir;
        float rot;
    };
    // Angles run counter-clockwise from +x and stay positive: (0,-1) is 270 rather than -90, and
    // (1,-1) is 315 rather than -45.
    const Case cases[] = {{{1, 0}, 0}, {{0, 1}, 90}, {{-1, 0}, 180}, {{0, -1}, 270}, {{1, -1}, 315}};
    for (const auto& c : cases) {
        EXPECT_NEAR(MathUtility::Dir2Rot(c.dir), c.rot, 1e-4f) << c.dir.x << "," << c.dir.y;
        glm::vec2 back = MathUtility::Rot2Dir(c.rot);
        // Rot2Dir gives a unit vector, so the input is scaled to length 1 first: (1,-1) becomes
        // about (0.707,-0.707).
        glm::vec2 unit = c.dir / std::hypot(c.dir.x, c.dir.y);
        EXPECT_NEAR(back.x, unit.x, 1e-5f);
        EXPECT_NEAR(back.y, unit.y, 1e-5f);
    }
}

TEST(MathUtilityTest, FixRotBringsAnglesIntoZeroTo360) {
    // Whole turns keep the side they came from: 720 and 360 give 360, while 0 and -360 give 0.
    // Other angles lose or gain full turns, as in -725 + 1080 = 355 and 1e9 - 2777777 * 360 = 280.
    const std::pair<float, float> cases[] = {{-30, 330}, {720, 360}, {360, 360}, {0, 0},       {-360, 0},
                                             {725.5f, 5.5f}, {-725, 355}, {1e9f, 280}, {-1e9f, 80}};
    for (auto [in, out] : cases) EXPECT_FLOAT_EQ(MathUtility::FixRot(in), out) << in;
    // Infinity has no remainder to keep, so it comes back infinite, and the call must still
    // return.
    EXPECT_TRUE(std::isinf(MathUtility::FixRot(INFINITY)));
}

TEST(MultiKeyDictionaryTest, IndexCreatesInnerMapsAndContainsKeyNeedsBoth) {
    MultiKeyDictionary<int, std::string, int> dic;
    EXPECT_FALSE(dic.ContainsKey(1, "a"));
    // Asking for a missing key leaves the map empty, so ContainsKey is the way to look without
    // adding an entry.
    EXPECT_TRUE(dic.empty());
    dic[1]["a"] = 10;
    EXPECT_TRUE(dic.ContainsKey(1, "a"));
    EXPECT_FALSE(dic.ContainsKey(1, "b"));
    EXPECT_FALSE(dic.ContainsKey(2, "a"));
    // Just reading dic[2] creates an empty inner map, which is why the outer size is 2 on the next
    // line.
    EXPECT_TRUE(dic[2].empty());
    EXPECT_EQ(dic.size(), 2u);
    EXPECT_EQ(dic[1]["a"], 10);
}

class FrameworkObjects : public ::testing::Test {
protected:
    engine::Runtime rt;
};

TEST_F(FrameworkObjects, GameSpeedDrivesTheGameClockOnly) {
    auto* speed = engine::GameObject::Create("Speed")->AddComponent<GameSpeedMgr>();
    EXPECT_FLOAT_EQ(rt.time().TimeScale(), 1.0f);
    speed->SetGameSpeed(2.0f);
    // Ten steps of 0.05 s make 0.5 s of real time, and at speed 2 the game clock gains 1.0 s.
    for (int i = 0; i < 10; ++i) rt.Step(0.05);
    EXPECT_NEAR(rt.time().GameTime(), 1.0, 1e-9);
    EXPECT_NEAR(rt.time().RealTime(), 0.5, 1e-9);
    // Overwrites the scale behind the manager's back. The manager keeps its own speed, so a
    // refresh can put 2 back.
    rt.time().SetTimeScale(0.0f);
    speed->RefreshGameSpeed();
    EXPECT_FLOAT_EQ(rt.time().TimeScale(), 2.0f);
    EXPECT_FLOAT_EQ(speed->GameSpeed(), 2.0f);
}

TEST_F(FrameworkObjects, FrameCounterSetsTheTargetAndUpdatesTwiceASecondOfRealTime) {
    auto* go = engine::GameObject::Create("Fps");
    // Kept inactive while the fields are set, so the component already sees FPS and showFPS when
    // it is activated.
    go->SetActive(false);
    auto* frame = go->AddComponent<UpdateFrame>();
    frame->FPS = 30;
    frame->showFPS = true;
    go->SetActive(true);
    EXPECT_EQ(rt.time().TargetFrameRate(), 30);
    EXPECT_EQ(go->GetScene(), rt.KeepAliveScene());

    // Game time frozen: the counter still runs on real time. A frame's real time is what it counts.
    rt.time().SetTimeScale(0.0f);
    // Steps frames of 1/fps seconds each and returns the label's text at the end, so a test can
    // run at any rate.
    auto run = [&](int frames, double fps) {
        for (int i = 0; i < frames; ++i) rt.Step(1.0 / fps);
        return frame->Text();
    };
    EXPECT_EQ(run(14, 30), "");  // 0.47 s: no period ended yet
    // Two more frames bring the total to 16/30 = 0.53 s, just past the first half-second period.
    std::string first = run(2, 30);
    EXPECT_NEAR(std::stoi(first), 30, 2);
    // A second at 120 fps: by its end the counter shows the new rate.
    std::string later = run(120, 120);
    EXPECT_NEAR(std::stoi(later), 120, 4);
    EXPECT_NEAR(frame->CurrentFps(), 120, 4);

    // What the player sees: a label on a canvas of its own, over everything, showing that number.
    engine::GameObject* counter = go->Find(std::string(UpdateFrame::kCounterName) + "/Text");
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->ActiveInHierarchy());
    ASSERT_NE(counter->GetComponent<engine::Text>(), nullptr);
    EXPECT_EQ(counter->GetComponent<engine::Text>()->text, later);
    ASSERT_NE(counter->GetComponentInParent<engine::Canvas>(), nullptr);
    // Drawn above any canvas with a sorting order of 32000 or less.
    EXPECT_GT(counter->GetComponentInParent<engine::Canvas>()->sortingOrder, 32000);

    auto* quiet = engine::GameObject::Create("Quiet")->AddComponent<UpdateFrame>();
    EXPECT_EQ(quiet->gameObject()->Find(UpdateFrame::kCounterName), nullptr) << "no counter unless asked";
}

// Under the rate, how many of those frames were drawn: on a still screen only those on which the
// counter itself changed.
TEST_F(FrameworkObjects, FrameCounterShowsFramesDrawnAndSkipped) {
    auto* go = engine::GameObject::Create("Fps");
    go->SetActive(false);
    auto* frame = go->AddComponent<UpdateFrame>();
    frame->showFPS = true;
    go->SetActive(true);
    rt.StepFrames(120);  // past the periods that saw the counter made
    int drawn = -1, skipped = -1;
    // sscanf returns how many numbers it filled, so 2 means that both were found in the text.
    ASSERT_EQ(std::sscanf(frame->DrawnText().c_str(), "%d drawn, %d skipped", &drawn, &skipped), 2) << frame->DrawnText();
    EXPECT_EQ(drawn, 2) << "a still screen draws only the counter's own two changes a second";
    // Drawn and skipped frames add up to about the frame rate of 60, so with 2 drawn roughly 58
    // were skipped.
    EXPECT_NEAR(drawn + skipped, 60, 2);
}

TEST_F(FrameworkObjects, CounterStaysSilentWhenNotShown) {
    auto* frame = engine::GameObject::Create("Fps")->AddComponent<UpdateFrame>();
    rt.StepFrames(120);
    // With showFPS left off nothing is measured: rate and text stay at their first values after
    // 120 frames, while the target frame rate is 60 all the same.
    EXPECT_EQ(frame->CurrentFps(), 0);
    EXPECT_EQ(frame->Text(), "");
    EXPECT_EQ(rt.time().TargetFrameRate(), 60);
}

TEST_F(FrameworkObjects, RootAndWhatIsUnderItSurviveUnloadingTheLaunchScene) {
    // Fetched first, while it is still the scene that new objects go into, so that it can be
    // unloaded below.
    engine::Scene* launch = rt.ActiveScene();
    auto* root = engine::GameObject::Create("FrameWorkRoot");
    root->AddComponent<FrameWorkRoot>();
    // Created under the root after the root got its component, so it lives or dies with the root
    // and not with the launch scene.
    auto* child = engine::GameObject::Create("Mgr", root);
    engine::Ref<engine::GameObject> childRef(child);
    auto* other = engine::GameObject::Create("Splash");
    engine::Ref<engine::GameObject> otherRef(other);
    rt.UnloadSceneAsync(launch);
    rt.StepFrames(2);
    EXPECT_TRUE(childRef);
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(rt.Find("FrameWorkRoot/Mgr"), child);
}

}  // namespace
