// One boot of the real game on a data folder for the benchmarks that open a window: the offline
// services installed, stepped a 60th of a second a frame as fast as it goes.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/LocalAdService.h"
#include "engine/store/SqliteStore.h"
#include "game/GameComponents.h"
#include "game/ui/UIMgr.h"
#include "support/AnalyticsRecorder.h"

// Builds a runtime on the save.db of the given folder and installs its own analytics and ad
// objects as the process-wide current services, so only one instance should live at a time.
// Callers construct it, run BootToMainScreen, then step frames through StepUntil or `rt`.
struct BenchGame {
    static constexpr const char* kLaunch = "Assets/GamePlay/Scenes/Launch.json";
    engine::AnalyticsRecorder analytics;
    engine::LocalAdService ads{1.0};
    std::unique_ptr<engine::Runtime> rt;

    BenchGame(const std::filesystem::path& dir, int width, int height, const std::string& assetRoot) {
        rt = std::make_unique<engine::Runtime>(engine::RuntimeConfig{width, height, assetRoot});
        rt->SetStore(engine::SqliteStore::Open((dir / "save.db").string()));
        RegisterGameComponents();
        engine::AnalyticsService::SetCurrent(&analytics);
        engine::AdService::SetCurrent(&ads);
    }
    ~BenchGame() {
        // The runtime goes while both services are still installed; the pointers are cleared
        // afterwards, before the objects they point to are destroyed.
        rt->Quit();
        rt.reset();
        engine::AdService::SetCurrent(nullptr);
        engine::AnalyticsService::SetCurrent(nullptr);
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // Seconds are game time: 10.0 allows 600 steps. The last done() counts a condition met by the
    // final step.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < int(seconds * 60) && !done(); ++i) rt->Step(1.0 / 60.0);
        return done();
    }
    bool BootToMainScreen() {
        rt->LoadSceneAsync(kLaunch, engine::LoadSceneMode::Additive, true);
        // Two waits of up to 10 s each: UIMain showing, then the launch scene unloaded.
        return StepUntil([] { return UIMgr::Instance() && UIMgr::Instance()->IsShow("UIMain"); }, 10.0) &&
               StepUntil([this] { return !rt->FindScene(kLaunch); }, 10.0);
    }
};
