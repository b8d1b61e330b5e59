// The pause screen over a level being played: the board held, the sound and vibration switches
// (the music with the sound) kept across a restart of the process, and abandoning a hard stage or a special level.
#include "LevelPlayingTest.h"

#include "engine/audio/Audio.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/screens/UIMain.h"
#include "game/screens/UISpecialLevelTip.h"
#include "game/ui/SoundMgr.h"

using namespace playing;

namespace {

// PauseShown and ClickPause append their argument to this as it stands, so the trailing slash has
// to stay: "btnBack" becomes "UIRoot/UIPause/Panel/btnBack".
constexpr const char* kPause = "UIRoot/UIPause/Panel/";

// An object that can't be found and one that is hidden both give false, so a misspelt path looks
// like a hidden object. Expecting true somewhere on the same switch guards against that.
bool PauseShown(GameHarness& game, const std::string& path) {
    engine::GameObject* g = game.rt().Find(std::string(kPause) + path);
    return g && g->ActiveInHierarchy();
}
bool ClickPause(GameHarness& game, const std::string& path) { return game.Click(std::string(kPause) + path); }

// Needs a level being played, since the button is looked up on that screen. A click that lands
// without bringing up the pause screen counts as a failure too.
bool OpenPause(GameHarness& game) { return ClickOn(game, "btnPause") && UIMgr::Instance()->IsShow("UIPause"); }

// The on and off looks of a switch, as shown.
std::pair<bool, bool> Looks(GameHarness& game, const std::string& sw) {
    // On comes first: (true, false) is a switch shown as on, (false, true) one shown as off.
    // Comparing the pair also catches a switch that shows both looks or neither.
    return {PauseShown(game, sw + "/On"), PauseShown(game, sw + "/Off")};
}

}  // namespace

TEST(Pause, HoldsTheBoardUntilResumedByEitherResumeButton) {
    // Each button gets a freshly booted game, so the second round does not depend on how the first
    // one ended.
    for (const char* resume : {"btnBack", "btnHome"}) {
        SCOPED_TRACE(resume);
        Booted game(SavedGame{.level = 6});
        ASSERT_TRUE(StartLevel(*game));
        ASSERT_TRUE(OpenPause(*game));
        EXPECT_TRUE(LevelPlayMgr::Instance()->bPause);
        // The index stays at -1, no stick selected, while the pause holds. The same tap after
        // resuming selects stick 0, which shows that this one was held back and did not simply
        // miss.
        TapStick(*game, 0);
        EXPECT_EQ(LevelPlayMgr::Instance()->currSelectStickIndex, -1);
        EXPECT_TRUE(UIMgr::Instance()->IsShow("UIPause")) << "a tap on the backdrop does not close it";
        ASSERT_TRUE(ClickPause(*game, resume));
        EXPECT_FALSE(UIMgr::Instance()->IsShow("UIPause"));
        EXPECT_FALSE(LevelPlayMgr::Instance()->bPause);
        EXPECT_TRUE(UIMgr::Instance()->IsShow("UILevelPlaying"));
        TapStick(*game, 0);
        EXPECT_EQ(LevelPlayMgr::Instance()->currSelectStickIndex, 0);
    }
}

// The game's music loop, playing or not.
bool MusicPlays() {
    // A missing sound manager or source counts as silence. The clip's address is compared as well,
    // so another clip playing on this source is not taken for the music.
    engine::AudioSource* src = SoundMgr::Instance() ? SoundMgr::Instance()->bgmSource.Get() : nullptr;
    return src && src->IsPlaying() && src->clip && src->clip->address == "Assets/GamePlay/Sound/music.wav";
}

TEST(Pause, SoundSwitchSilencesTheNextEffectAndTheMusicAndSurvivesARestart) {
    Booted game(SavedGame{.level = 6});
    ASSERT_TRUE(StartLevel(*game));
    EXPECT_TRUE(MusicPlays());
    levels::SolveResult plan = Plan();
    // One move is played with sound on and the next with it off, so a shorter plan would be
    // indexed past its end below.
    ASSERT_TRUE(plan.Solvable() && plan.moves.size() >= 2);

    // With sound on, a move's landing is heard.
    engine::Audio::ClearRecord();
    Move(*game, plan.moves[0].from, plan.moves[0].to);
    EXPECT_FALSE(engine::Audio::Record().empty());

    ASSERT_TRUE(OpenPause(*game));
    EXPECT_EQ(Looks(*game, "btnSoundRow/btnSound"), std::make_pair(true, false));
    ASSERT_TRUE(ClickPause(*game, "btnSoundRow/btnSound"));
    EXPECT_FALSE(PlayerLocalCacheMgr::instance->IsEnableSound());
    EXPECT_EQ(Looks(*game, "btnSoundRow/btnSound"), std::make_pair(false, true));
    EXPECT_FALSE(MusicPlays());
    ASSERT_TRUE(ClickPause(*game, "btnBack"));

    // The record still holds the first move's landing; without clearing it the check for silence
    // would fail whatever the switch did.
    engine::Audio::ClearRecord();
    // The plan was solved from the starting board, so its second move fits because the first has
    // been played and nothing else has moved.
    Move(*game, plan.moves[1].from, plan.moves[1].to);
    EXPECT_TRUE(engine::Audio::Record().empty()) << "no clip once sound is off";

    game->Seconds(0.5);  // the settings cache writes within 0.1 s
    const std::filesystem::path dir = game->DataDir();
    // The first harness stays in scope to the end of the test, so its game is ended here before
    // another one starts on the same folder and the same singletons.
    game->Quit();
    GameHarness again(dir);
    ASSERT_TRUE(again.BootToMainScreen());
    EXPECT_FALSE(PlayerLocalCacheMgr::instance->IsEnableSound());
    EXPECT_FALSE(MusicPlays());
    ASSERT_TRUE(StartLevel(again));
    ASSERT_TRUE(OpenPause(again));
    EXPECT_EQ(Looks(again, "btnSoundRow/btnSound"), std::make_pair(false, true));
    ASSERT_TRUE(ClickPause(again, "btnSoundRow/btnSound"));
    EXPECT_TRUE(PlayerLocalCacheMgr::instance->IsEnableSound());
    EXPECT_EQ(Looks(again, "btnSoundRow/btnSound"), std::make_pair(true, false));
    again.Seconds(1.2);  // the music fades back in
    EXPECT_TRUE(MusicPlays());
    // Playing alone could be true in the middle of the fade; full volume shows that it has
    // finished.
    EXPECT_FLOAT_EQ(SoundMgr::Instance()->bgmSource.Get()->Volume(), 1.0f);
}

TEST(Pause, VibrationSwitchTogglesItsSettingAndLook) {
    GameHarness game;
    ASSERT_TRUE(game.BootToMainScreen());
    ASSERT_TRUE(StartLevel(game));
    ASSERT_TRUE(OpenPause(game));
    // Kept to show at the end that two presses of the vibration switch left the sound setting
    // alone.
    const bool sound = PlayerLocalCacheMgr::instance->IsEnableSound();
    EXPECT_EQ(Looks(game, "btnHapticRow/btnHaptic"), std::make_pair(true, false));
    ASSERT_TRUE(ClickPause(game, "btnHapticRow/btnHaptic"));
    EXPECT_FALSE(PlayerLocalCacheMgr::instance->IsEnableShake());
    EXPECT_EQ(Looks(game, "btnHapticRow/btnHaptic"), std::make_pair(false, true));
    ASSERT_TRUE(ClickPause(game, "btnHapticRow/btnHaptic"));
    EXPECT_TRUE(PlayerLocalCacheMgr::instance->IsEnableShake());
    EXPECT_EQ(Looks(game, "btnHapticRow/btnHaptic"), std::make_pair(true, false));
    EXPECT_EQ(PlayerLocalCacheMgr::instance->IsEnableSound(), sound);
}

TEST(Pause, AbandoningTheHardStageReturnsToTheMainScreenWithTheLevelAtItsFirstStage) {
    Booted game(SavedGame{.level = 5});
    ASSERT_TRUE(StartLevel(*game));
    // The serialized bytes stand for the whole board: they must differ once the hard stage is up
    // and match again after abandoning.
    const std::string firstStage = LevelPlayMgr::Instance()->levelData.SerializeAsString();
    ASSERT_TRUE(PlayToWin(*game));
    // Both conditions are awaited because the hard flag by itself does not say that the new board
    // is ready.
    ASSERT_TRUE(game->StepUntil([] { return BoardReady() && NormalDataHandler::Instance()->CurrNormalLevelIsHard; }, 10.0));
    // If both stages had the same board, the comparison after abandoning would pass even with
    // nothing put back.
    ASSERT_NE(LevelPlayMgr::Instance()->levelData.SerializeAsString(), firstStage);

    ASSERT_TRUE(OpenPause(*game));
    // Despite its name, this button leaves the level for the main screen instead of replaying the
    // stage.
    ASSERT_TRUE(ClickPause(*game, "btnRetry"));
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UIPause"));
    EXPECT_FALSE(UIMgr::Instance()->IsShow("UILevelPlaying"));
    EXPECT_FALSE(LevelPlayMgr::Instance()->bPause);
    EXPECT_FALSE(NormalDataHandler::Instance()->CurrNormalLevelIsHard);
    // Winning the first stage does not pass the level, so the player is still on 5.
    EXPECT_EQ(NormalDataHandler::Instance()->CurrNormalLevelId(), 5);
    EXPECT_EQ(LevelPlayMgr::Instance()->levelData.SerializeAsString(), firstStage);

    // Starting again plays the first stage.
    ASSERT_TRUE(StartLevel(*game));
    EXPECT_TRUE(Shown(*game, "step/Stage1Now"));
    EXPECT_FALSE(Shown(*game, "step/Stage2Now"));
}

TEST(Pause, AbandoningASpecialLevelReturnsToTheCurrentNormalLevel) {
    Booted game(SavedGame{.level = 7});
    // Taken before the special level is chosen, while the loaded board is still that of level 7.
    const std::string normal = LevelPlayMgr::Instance()->levelData.SerializeAsString();
    const int special = NormalDataHandler::Instance()->CurrSpecialLevelId();
    // The offer as the level-complete screen raises it.
    UIMgr::Instance()->CloseUI<UIMain>(true);
    ASSERT_NE(UIMgr::Instance()->OpenUI<UISpecialLevelTip>(nullptr), nullptr);
    game->Frames(30);
    ASSERT_TRUE(game->Click("UIRoot/UISpecialLevelTip/Panel/btnPlay"));
    // The tip's play button chooses the special level; the board is started here, as for a normal
    // one.
    ASSERT_TRUE(StartLevel(*game));
    EXPECT_FALSE(NormalDataHandler::Instance()->CurrIsNormalLevel);
    EXPECT_EQ(TextOf(*game, "tLevel"), "SPECIAL");
    EXPECT_FALSE(Shown(*game, "step"));

    ASSERT_TRUE(OpenPause(*game));
    ASSERT_TRUE(ClickPause(*game, "btnRetry"));
    EXPECT_TRUE(UIMgr::Instance()->IsShow("UIMain"));
    EXPECT_TRUE(NormalDataHandler::Instance()->CurrIsNormalLevel);
    EXPECT_EQ(LevelPlayMgr::Instance()->levelData.SerializeAsString(), normal);
    EXPECT_EQ(NormalDataHandler::Instance()->CurrSpecialLevelId(), special) << "the special level is not passed";
    // Starting once more shows that the choice of the special level is really gone: the title
    // reads "LEVEL 7" again, not "SPECIAL".
    ASSERT_TRUE(StartLevel(*game));
    EXPECT_EQ(TextOf(*game, "tLevel"), "LEVEL 7");
}
