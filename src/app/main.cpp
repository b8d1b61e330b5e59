// spindle: reads the flags, picks the backend, boots the game and runs the frame loop.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GameComponents.h"
#include "autoplay/AutoPlayer.h"
#include "playerdata/ProgressCommand.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Runtime.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlMixerDevice.h"
#include "engine/platform/AppOptions.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Random.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/LocalAnalytics.h"
#include "engine/store/SqliteStore.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

constexpr const char* kLaunchScene = "Assets/GamePlay/Scenes/Launch.json";

std::string FindAssetRoot(const engine::AppOptions& o) {
    if (!o.assetDir.empty()) return o.assetDir;
    if (const char* env = std::getenv("SPINDLE_ASSETS"); env && *env) return env;
    return SPINDLE_DEFAULT_ASSETS;
}

}  // namespace

int main(int argc, char** argv) {
    engine::AppOptions options;
    std::string error;
    if (!engine::AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "spindle: %s\n%s", error.c_str(), engine::AppOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(engine::AppOptions::Usage(), stdout);
        return 0;
    }
    if (options.exportProgress || !options.importProgress.empty()) {
        // Progress codes work on the data folder alone: no window, no game.
        const std::string dir = options.ResolveDataDir();
        std::error_code made;
        std::filesystem::create_directories(dir, made);
        auto store = made ? nullptr : engine::SqliteStore::Open(dir + "/save.db");
        if (!store) {
            std::fprintf(stderr, "spindle: cannot open the saved game in %s\n", dir.c_str());
            return 1;
        }
        return options.exportProgress ? ProgressCommand::Export(*store, stdout, stderr)
                                      : ProgressCommand::Import(*store, options.importProgress, stdout, stderr);
    }
    if (!options.headless) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!display || !*display) && (!wayland || !*wayland)) {
            std::fprintf(stderr, "spindle: no display to open a window on; run `spindle --headless` instead\n");
            return 2;
        }
    }

    const std::string dataDir = options.ResolveDataDir();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "spindle: cannot create the data folder %s: %s\n", dataDir.c_str(), ec.message().c_str());
        return 1;
    }
    engine::Log::SetFile(dataDir + "/spindle.log");

    engine::RuntimeConfig config;
    config.screenWidth = options.width > 0 ? options.width : 1080;
    config.screenHeight = options.height > 0 ? options.height : 1920;
    config.assetRoot = FindAssetRoot(options);
    engine::Runtime rt(config);
    // Logged, so that any run can be played again with --seed.
    engine::Log::Info("random seed " + std::to_string(engine::Random::SeedShared(options.seed)));
    if (!options.language.empty()) engine::Platform::SetSystemLanguage(engine::Platform::ParseLanguage(options.language));

    auto store = engine::SqliteStore::Open(dataDir + "/save.db");
    if (!store) return 1;
    rt.SetStore(std::move(store));
    RegisterGameComponents();

    // The offline services: analytics rows in the data folder, ads shown by the game itself.
    auto analytics = engine::LocalAnalytics::Open(dataDir + "/analytics.db");
    if (analytics) {
        engine::AnalyticsService::SetCurrent(analytics.get());
        // A frame's events go to disk together, after everything in the frame has run.
        rt.AddHook(engine::FramePhase::Render, [a = analytics.get()] { a->Flush(); });
    }
    engine::LocalAdService ads(options.adSeconds, options.adFail);
    engine::AdService::SetCurrent(&ads);

    std::unique_ptr<engine::SdlBackend> window;
    std::unique_ptr<engine::SdlMixerDevice> audio;
    if (!options.headless) {
        engine::SdlOptions sdl;
        if (options.width > 0) sdl.width = options.width;
        if (options.height > 0) sdl.height = options.height;
        window = engine::SdlBackend::Create(rt, sdl);
        if (!window) {
            std::fprintf(stderr, "spindle: cannot open a window; run `spindle --headless` instead\n");
            return 2;
        }
        // Without a sound device the game stays silent; every sound is still recorded.
        audio = engine::SdlMixerDevice::Create();
        if (audio) engine::Audio::SetDevice(audio.get());
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    if (!rt.Assets().Exists(kLaunchScene)) {
        engine::Log::Error(std::string("no launch scene at \"") + kLaunchScene + "\" under " + config.assetRoot);
        return 1;
    }
    auto launch = rt.LoadSceneAsync(kLaunchScene, engine::LoadSceneMode::Additive, true);

    // The game playing itself; its progress lines go to standard output as they happen.
    std::unique_ptr<AutoPlayer> autoplay;
    if (options.autoplay > 0) {
        AutoPlayOptions play;
        play.levels = options.autoplay;
        play.report = [](const std::string& line) {
            std::fprintf(stdout, "%s\n", line.c_str());
            std::fflush(stdout);
        };
        autoplay = std::make_unique<AutoPlayer>(rt, std::move(play));
    }

    int exitCode = 0;
    for (int64_t frame = 0; !g_stop && (options.frames < 0 || frame < options.frames); ++frame) {
        if (autoplay && autoplay->Done()) break;
        if (window) {
            // A window runs on the wall clock, paced to the target frame rate.
            rt.Step(window->PaceFrame(rt));
            if (window->QuitRequested()) break;
            if (!options.screenshot.empty() && rt.time().GameTimeMs() >= options.screenshotAtMs) {
                if (!window->Screenshot(options.screenshot)) exitCode = 1;
                break;
            }
        } else {
            // Headless: 60 frames a second of game and real time, as fast as the machine allows.
            rt.Step(1.0 / 60.0);
            // Nobody sees the splash's error: it ends the run instead.
            if (!rt.FatalError().empty()) {
                exitCode = 1;
                break;
            }
        }
        if (launch && launch->isDone) {
            if (launch->failed) return 1;
            launch.reset();
        }
    }
    if (autoplay) {
        // Stopped or out of frames before the last level: not a pass.
        if (!autoplay->Done()) std::fprintf(stdout, "autoplay stopped after %zu of %d levels\n",
                                            autoplay->Results().size(), options.autoplay);
        if (exitCode == 0) exitCode = autoplay->ExitCode();
        autoplay.reset();
    }
    // The application's teardown: writes the player record.
    rt.Quit();
    engine::AdService::SetCurrent(nullptr);
    engine::AnalyticsService::SetCurrent(nullptr);
    engine::Audio::SetDevice(nullptr);
    return exitCode;
}
