// Boots the real game headless on the shipped assets with a fresh data folder, and drives it as a
// player would: step time, tap sticks through the board camera, click buttons by path.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/services/AdService.h"
#include "engine/services/AnalyticsService.h"
#include "engine/services/LocalAdService.h"
#include "engine/store/SqliteStore.h"
#include "engine/ui/EventSystem.h"
#include "game/GameComponents.h"
#include "game/ui/UIMgr.h"
#include "support/AnalyticsRecorder.h"
#include "support/SourceDir.h"

// The game speaks the device's language; these tests play an English device whatever the machine's
// LANG, and a test that wants another language sets it before booting.
inline const bool kHarnessEnglishDevice = (engine::Platform::SetSystemLanguage(engine::SystemLanguage::English), true);

class GameHarness {
public:
    static constexpr const char* kLaunchScene = "Assets/GamePlay/Scenes/Launch.json";

    // A data folder of its own unless one is given (to restart on the same saved game).
    explicit GameHarness(std::filesystem::path dataDir = {}, double adSeconds = 1.0)
        : ownsDir_(dataDir.empty()), dataDir_(dataDir.empty() ? FreshDir() : dataDir), ads_(adSeconds) {
        engine::Log::SetStderr(std::getenv("SPINDLE_TEST_LOG") != nullptr);
        rt_ = std::make_unique<engine::Runtime>(engine::RuntimeConfig{1080, 1920, AssetRoot()});
        rt_->SetStore(engine::SqliteStore::Open((dataDir_ / "save.db").string()));
        RegisterGameComponents();
        engine::AnalyticsService::SetCurrent(&analytics_);
        engine::AdService::SetCurrent(&ads_);
    }
    ~GameHarness() {
        if (rt_) Quit();
        engine::AdService::SetCurrent(nullptr);
        engine::AnalyticsService::SetCurrent(nullptr);
        if (ownsDir_) std::filesystem::remove_all(dataDir_);
    }
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    static std::string AssetRoot() { return testsupport::AssetRoot(); }
    static std::filesystem::path FreshDir() {
        static std::atomic<int> n{0};
        auto dir = std::filesystem::temp_directory_path() /
                   ("spindle-it-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }

    engine::Runtime& rt() { return *rt_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }
    engine::AnalyticsRecorder& Analytics() { return analytics_; }
    engine::LocalAdService& Ads() { return ads_; }

    // Loads the launch scene as the application does.
    void Boot() { rt_->LoadSceneAsync(kLaunchScene, engine::LoadSceneMode::Additive, true); }
    // Boots and steps until the main screen is open and the splash has gone (at most 10 s).
    bool BootToMainScreen() {
        Boot();
        return StepUntil([] { return UIMgr::Instance() && UIMgr::Instance()->IsShow("UIMain"); }, 10.0) &&
               StepUntil([this] { return !rt_->FindScene(kLaunchScene); }, 10.0);
    }

    void Frames(int n) { rt_->StepFrames(n); }
    void Seconds(double s) { rt_->StepSeconds(s); }
    // Steps frames until the condition holds; false if `limit` seconds pass first (real seconds,
    // which headless are game seconds too, except while an ad holds the game clock).
    bool StepUntil(const std::function<bool()>& done, double limit) {
        const double end = rt_->time().RealTime() + limit;
        while (!done()) {
            if (rt_->time().RealTime() > end) return false;
            rt_->StepFrames(1);
        }
        return true;
    }
    // A tap at the centre of a button's screen rect; steps the frames the click takes.
    bool Click(const std::string& path) {
        if (!engine::ClickButton(path)) return false;
        Frames(3);
        return true;
    }
    // A tap at a world point, projected through the board camera.
    bool TapWorld(const glm::vec3& world) {
        engine::Camera* cam = engine::Camera::Main();
        if (!cam) return false;
        const glm::vec3 s = cam->WorldToScreenPoint(world);
        rt_->input().QueueTap(glm::vec2(s.x, s.y));
        Frames(2);
        return true;
    }
    // The application's teardown; the harness can then be dropped or a new one made on DataDir().
    void Quit() {
        rt_->Quit();
        rt_.reset();
    }

private:
    bool ownsDir_;
    std::filesystem::path dataDir_;
    engine::AnalyticsRecorder analytics_;
    engine::LocalAdService ads_;
    std::unique_ptr<engine::Runtime> rt_;
};
