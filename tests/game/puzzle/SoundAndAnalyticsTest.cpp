// Sound effects by id, analytics start-up, and the local analytics rows.
#include "BoardFixture.h"


#include "engine/services/LocalAnalytics.h"
#include "game/services/GAMgr.h"
#include "support/LogCapture.h"

namespace {

// Drives the sound manager on a played board, and the analytics services on their own. The sound
// cases play, stop and switch sounds, then read the audio record, the asset counts and the map of
// running loops. The start-up case runs GAMgr on two platforms and counts what reaches a recorder.
// The row cases write events through one LocalAnalytics connection and read them through a second
// one, on a temporary file named after the process id and removed before and after.
class Sound : public BoardTest {};

TEST_F(Sound, DisabledSoundPlaysAndLoadsNothing) {
    cache->SetBool(Msg::EnableSound, false);
    engine::Audio::ClearRecord();
    // The board has loaded its own assets by now, so the count is compared with this baseline and
    // not with zero.
    const int reads = rt->Assets().FileLoads();
    soundMgr->PlaySound("104");
    soundMgr->PlaySound("loop1");
    EXPECT_TRUE(engine::Audio::Record().empty());
    EXPECT_EQ(rt->Assets().FileLoads(), reads);
    EXPECT_TRUE(soundMgr->dicLoopSound.empty());
}

TEST_F(Sound, OneShotsLoadOnceAndLoopsRunOnce) {
    engine::Audio::ClearRecord();
    soundMgr->PlaySound("104");
    soundMgr->PlaySound("104");
    ASSERT_EQ(engine::Audio::Record().size(), 2u);
    EXPECT_FALSE(engine::Audio::Record()[0].loop);
    // Two plays give two record entries but one reference: the second play reuses the clip that
    // the first one loaded.
    EXPECT_EQ(rt->Assets().RefCount("Assets/Sounds/104.wav"), 1);
    soundMgr->PlaySound("loop1");
    soundMgr->PlaySound("loop1");
    ASSERT_EQ(soundMgr->dicLoopSound.size(), 1u);
    // The map holds a handle, so an entry alone does not prove that the object is alive; Get has
    // to yield it.
    engine::GameObject* go = soundMgr->dicLoopSound["loop1"].Get();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Name(), "sound_loop1");
    EXPECT_EQ(go->Parent(), soundMgr->gameObject());
    EXPECT_TRUE(go->GetComponent<engine::AudioSource>()->IsPlaying());
    soundMgr->StopLoopSound("104");  // not looping: nothing
    EXPECT_EQ(soundMgr->dicLoopSound.size(), 1u);
    soundMgr->StopLoopSound("loop1");
    EXPECT_TRUE(soundMgr->dicLoopSound.empty());
    // The map entry goes at once, but the child object is looked for only after a frame has run.
    rt->StepFrames(1);
    EXPECT_EQ(soundMgr->gameObject()->Find("sound_loop1"), nullptr);
}

TEST_F(Sound, MusicSwitchFadesOutThenIn) {
    auto* musicGo = engine::GameObject::Create("Bgm", soundMgr->gameObject());
    auto* music = musicGo->AddComponent<engine::AudioSource>();
    soundMgr->bgmSource = music;
    soundMgr->PlayBgm("loop1");
    // Each fade takes about half a second. At 0.25 s the fade out is halfway, volume 0.5 with the
    // new clip not yet set; at 0.75 s the fade in is halfway, 0.5 again but with the clip in
    // place.
    rt->StepSeconds(0.25);
    EXPECT_NEAR(music->Volume(), 0.5f, 0.05f);
    EXPECT_EQ(music->clip, nullptr);
    rt->StepSeconds(0.5);
    ASSERT_NE(music->clip, nullptr);
    EXPECT_EQ(music->clip->address, "Assets/Sounds/loop1.wav");
    EXPECT_NEAR(music->Volume(), 0.5f, 0.05f);
    // This reaches 1.25 s, past the end of the fade in at about 1.0 s, so the volume can be
    // compared exactly.
    rt->StepSeconds(0.5);
    EXPECT_EQ(music->Volume(), 1.0f);
}

TEST(AnalyticsStart, InitialisesAtOnceOrAfterThePermissionAnswer) {
    engine::Log::SetStderr(false);
    for (auto platform : {engine::RuntimePlatform::Other, engine::RuntimePlatform::IPhonePlayer}) {
        engine::Runtime rt;
        engine::AnalyticsRecorder rec;
        // The answer is a refusal, and one initialise call is still expected on iOS: the start
        // waits for an answer, not for consent.
        rec.answer = engine::TrackingAuthorization::Denied;
        Game::Boot(rt, {.analytics = &rec, .launchScene = ""});
        engine::Platform::SetPlatform(platform);
        engine::GameObject::Create("GA")->AddComponent<GAMgr>();
        rt.StepFrames(1);
        bool ios = platform == engine::RuntimePlatform::IPhonePlayer;
        EXPECT_EQ(rec.trackingRequests, ios ? 1 : 0);
        EXPECT_EQ(rec.initializeCalls, 1);
        // The recorder dies at the end of this pass, so the service must let go of its pointer
        // first.
        engine::AnalyticsService::SetCurrent(nullptr);
    }
    engine::Platform::SetPlatform(engine::RuntimePlatform::Other);
}

TEST(LocalAnalyticsRows, EveryEventIsARowAndNothingIsLostBeforeStart) {
    engine::Log::SetStderr(false);
    auto path = std::filesystem::temp_directory_path() / ("analytics-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(path);
    {
        // This connection closes at the end of the block without an explicit flush, so the rows
        // read below show that closing it writes what is still queued.
        auto a = engine::LocalAnalytics::Open(path.string());
        ASSERT_TRUE(a);
        a->AddDesignEvent("RandomBgTheme");  // before start: kept
        EXPECT_EQ(a->PendingCount(), 1u);
        // The kept event is released here, ahead of the two that follow, which is why it comes
        // back as rows[0] with the lowest sequence number.
        a->Initialize();
        // The name holds quotes and SQL text. It must return unchanged as rows[1], with the table
        // still there to read.
        a->AddProgressionEvent(engine::ProgressionStatus::Complete, "Level_'3\"); DROP TABLE analytics_events;--");
        a->AddAdEvent(engine::AdAction::RewardReceived, engine::AdType::RewardedVideo, "local", "0");
    }
    auto b = engine::LocalAnalytics::Open(path.string());
    ASSERT_TRUE(b);
    auto rows = b->ReadAll();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].kind, "design");
    EXPECT_EQ(rows[0].name, "RandomBgTheme");
    EXPECT_EQ(rows[1].name, "Level_'3\"); DROP TABLE analytics_events;--");
    EXPECT_EQ(rows[2].kind, "ad");
    EXPECT_EQ(rows[2].name, "RewardReceived");
    EXPECT_EQ(rows[2].detail, "RewardedVideo local 0");
    EXPECT_LT(rows[0].seq, rows[1].seq);
    EXPECT_EQ(rows[0].at.size(), 24u);  // 2026-01-01T00:00:00.000Z
    b.reset();
    std::filesystem::remove(path);
}

// A frame's events are one write: nothing reaches the file until the flush, then all of it, in the
// write-ahead log (another connection reads it at once).
TEST(LocalAnalyticsRows, EventsAreWrittenTogetherAtTheFlushInWriteAheadMode) {
    engine::Log::SetStderr(false);
    auto path = std::filesystem::temp_directory_path() / ("analytics-flush-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(path);
    auto a = engine::LocalAnalytics::Open(path.string());
    ASSERT_TRUE(a);
    a->Initialize();
    a->AddDesignEvent("One");
    a->AddDesignEvent("Two");
    EXPECT_EQ(a->UnwrittenCount(), 2u);
    // A second connection sees only what has reached the database, so it tells queued events from
    // written ones.
    auto reader = engine::LocalAnalytics::Open(path.string());
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->ReadAll().empty());
    EXPECT_TRUE(a->Flush());
    EXPECT_EQ(a->UnwrittenCount(), 0u);
    EXPECT_TRUE(std::filesystem::exists(path.string() + "-wal"));
    const auto rows = reader->ReadAll();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].name, "Two");
    // Both connections close before their files are removed. SQLite may already have deleted the
    // two side files by then, and removing a missing file is no error.
    reader.reset();
    a.reset();
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + "-wal");
    std::filesystem::remove(path.string() + "-shm");
}

TEST(LocalAnalyticsRows, UnopenablePathIsRefused) {
    engine::Log::SetStderr(false);
    engine::LogCapture log;
    // A missing parent directory gives an empty result and exactly one error line.
    EXPECT_FALSE(engine::LocalAnalytics::Open("/nonexistent-dir/x/analytics.db"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

}  // namespace
