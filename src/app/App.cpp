// The application: boot, frame and teardown shared by the desktop and web entry points.
#include "app/App.h"

#include <cstdio>
#include <filesystem>

#include "engine/assets/AssetSystem.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerDevice.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Random.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/store/SqliteStore.h"
#include "game/GameComponents.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/puzzle/DailyPuzzle.h"
#include "game/playerdata/PlayerLocalDataMgr.h"

namespace {
constexpr const char* kLaunchScene = "Assets/GamePlay/Scenes/Launch.json";
}

App::App(AppFlags flags) : flags_(std::move(flags)) {}

App::~App() { Finish(); }

bool App::Boot(const std::string& assetRoot, const StoreWrapper& wrapStore) {
    exitCode_ = 1;
    dataDir_ = flags_.run.ResolveDataDir();
    if (const std::string tooLong = engine::SqliteStore::FolderPathError(dataDir_); !tooLong.empty()) {
        std::fprintf(stderr, "spindle: %s (%s)\n", tooLong.c_str(), dataDir_.c_str());
        exitCode_ = 2;
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) {
        std::fprintf(stderr, "spindle: cannot create the data folder %s: %s\n", dataDir_.c_str(), ec.message().c_str());
        return false;
    }
    // Asked before the lock and the log are made: a folder that was played but holds no record has
    // lost the player's progress, which a first run has not.
    const bool playedBefore = engine::SqliteStore::FolderShowsPlay(dataDir_);
    // One game saves into a data folder at a time; a second one headless stops before touching it.
    // A game that cannot take the lock for another reason (a directory in its place, a read-only
    // folder) plays as the second one in a window does: from what is saved, writing nothing.
    std::string why;
    const engine::DataFolderLock::Result lock = engine::DataFolderLock::Take(dataDir_, lock_, why);
    if (lock == engine::DataFolderLock::Result::Busy && flags_.run.headless) {
        std::fprintf(stderr, "spindle: another game is using the data folder %s; this one does not start\n",
                     dataDir_.c_str());
        exitCode_ = kExitFolderInUse;
        return false;
    }
    const bool owned = lock == engine::DataFolderLock::Result::Taken;
    std::string readOnlyCause;
    if (lock == engine::DataFolderLock::Result::Busy)
        readOnlyCause = "another game is using this data folder, so this one plays without saving";
    else if (!owned)
        readOnlyCause = "this game cannot save in its data folder (" + why + "), so it plays without saving";
    if (owned) engine::Log::SetFile(dataDir_ + "/spindle.log");

    engine::RuntimeConfig config;
    config.screenWidth = flags_.run.width > 0 ? flags_.run.width : 1080;
    config.screenHeight = flags_.run.height > 0 ? flags_.run.height : 1920;
    config.assetRoot = assetRoot;
    rt_ = std::make_unique<engine::Runtime>(config);
    rt_->SetRedrawAlways(flags_.redrawAlways);
    // Logged, so that any run can be played again with --seed.
    engine::Log::Info("random seed " + std::to_string(engine::Random::SeedShared(flags_.run.seed)));
    if (!flags_.run.language.empty()) engine::Platform::SetSystemLanguage(engine::Platform::ParseLanguage(flags_.run.language));
    if (levels::DailyDate day; levels::ParseDailyDate(flags_.dailyDate, &day, nullptr)) DailyPuzzle::SetToday(day);

    std::unique_ptr<engine::SqliteStore> sqlite = owned ? engine::SqliteStore::Open(dataDir_ + "/save.db")
                                                        : engine::SqliteStore::OpenReadOnly(dataDir_ + "/save.db", readOnlyCause);
    if (!sqlite) return false;
    // A live game's lock and log prove nothing lost: it may not have saved its first record yet.
    sqlite->SetFolderPlayedBefore(playedBefore && lock != engine::DataFolderLock::Result::Busy);
    std::unique_ptr<engine::KeyValueStore> store = std::move(sqlite);
    if (wrapStore) store = wrapStore(std::move(store));
    rt_->SetStore(std::move(store));
    RegisterGameComponents();

    // The offline services: analytics rows in the data folder, ads shown by the game itself.
    if (owned) analytics_ = engine::LocalAnalytics::Open(dataDir_ + "/analytics.db");
    if (analytics_) {
        engine::AnalyticsService::SetCurrent(analytics_.get());
        // A frame's events go to disk together, after everything in the frame has run.
        rt_->AddHook(engine::FramePhase::Render, [a = analytics_.get()] { a->Flush(); });
    }
    ads_ = std::make_unique<engine::LocalAdService>(flags_.adSeconds, flags_.adFail);
    engine::AdService::SetCurrent(ads_.get());

    if (!flags_.run.headless) {
        engine::SdlOptions sdl;
        if (flags_.run.width > 0) sdl.width = flags_.run.width;
        if (flags_.run.height > 0) sdl.height = flags_.run.height;
        window_ = engine::SdlBackend::Create(*rt_, sdl);
        if (!window_) {
            std::fprintf(stderr, "spindle: cannot open a window; run `spindle --headless` instead\n");
            exitCode_ = 2;
            return false;
        }
        // Without a sound device the game stays silent; every sound is still recorded.
        audio_ = engine::SdlMixerDevice::Create();
        if (audio_) engine::Audio::SetDevice(audio_.get());
    }

    if (!rt_->Assets().Exists(kLaunchScene)) {
        engine::Log::Error(std::string("no launch scene at \"") + kLaunchScene + "\" under " + config.assetRoot);
        return false;
    }
    launch_ = rt_->LoadSceneAsync(kLaunchScene, engine::LoadSceneMode::Additive, true);

    // The game playing itself; its progress lines go to standard output as they happen.
    if (flags_.autoplay > 0) {
        AutoPlayOptions play;
        play.levels = flags_.autoplay;
        play.report = [](const std::string& line) {
            std::fprintf(stdout, "%s\n", line.c_str());
            std::fflush(stdout);
        };
        autoplay_ = std::make_unique<AutoPlayer>(*rt_, std::move(play));
    }
    exitCode_ = 0;
    return true;
}

bool App::Frame(double seconds) {
    if (!rt_ || finished_) return false;
    if (flags_.run.frames >= 0 && frame_ >= flags_.run.frames) return false;
    if (autoplay_ && autoplay_->Done()) return false;
    ++frame_;
    rt_->Step(window_ ? seconds : 1.0 / 60.0);
    // Nobody sees the splash's error without a window: it ends the run instead.
    if (!window_ && !rt_->FatalError().empty()) {
        exitCode_ = 1;
        return false;
    }
    // A hidden window may never be shown again (a phone drops background apps): save while it can.
    if (rt_->Hidden() != savedHidden_) {
        savedHidden_ = rt_->Hidden();
        if (savedHidden_) SaveNow();
    }
    if (window_) {
        if (window_->QuitRequested()) return false;
        if (!flags_.run.screenshot.empty() && rt_->time().GameTimeMs() >= flags_.run.screenshotAtMs) {
            if (!window_->Screenshot(flags_.run.screenshot)) exitCode_ = 1;
            return false;
        }
    }
    if (launch_ && launch_->isDone) {
        if (launch_->failed) {
            exitCode_ = 1;
            return false;
        }
        launch_.reset();
    }
    return true;
}

double App::PaceFrame() { return window_ ? window_->PaceFrame(*rt_) : 1.0 / 60.0; }

void App::SetHidden(bool hidden) {
    if (rt_ && !finished_) rt_->SetHidden(hidden);
}

void App::SaveNow() {
    if (PlayerLocalDataMgr::Instance() && PlayerLocalDataMgr::Instance()->IsInited())
        PlayerLocalDataMgr::Instance()->SavePlayerDataToDrive();
}

int App::Finish() {
    if (finished_ || !rt_) return exitCode_;
    finished_ = true;
    if (autoplay_) {
        // Stopped or out of frames before the last level: not a pass.
        if (!autoplay_->Done())
            std::fprintf(stdout, "autoplay stopped after %zu of %d levels\n", autoplay_->Results().size(),
                         flags_.autoplay);
        if (exitCode_ == 0) exitCode_ = autoplay_->ExitCode();
        autoplay_.reset();
    }
    // The application's teardown; destroying the runtime writes the player record.
    rt_->Quit();
    engine::AdService::SetCurrent(nullptr);
    engine::AnalyticsService::SetCurrent(nullptr);
    engine::Audio::SetDevice(nullptr);
    launch_.reset();
    audio_.reset();
    window_.reset();
    ads_.reset();
    analytics_.reset();
    rt_.reset();
    lock_.reset();
    std::fflush(stdout);
    return exitCode_;
}
