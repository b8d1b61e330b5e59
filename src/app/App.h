// The application shared by the desktop and web entry points: boots the game from the flags, runs
// one frame at a time and tears down.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/AppFlags.h"

namespace engine {
class DataFolderLock;
class KeyValueStore;
class LocalAdService;
class LocalAnalytics;
class Runtime;
class SdlBackend;
class SdlMixerDevice;
struct SceneLoad;
}  // namespace engine
class AutoPlayer;

class App {
public:
    // The exit code of a headless game started on a data folder another game is using.
    static constexpr int kExitFolderInUse = 3;

    // Lets a platform wrap the save store (the web build writes the data folder back after each commit).
    using StoreWrapper = std::function<std::unique_ptr<engine::KeyValueStore>(std::unique_ptr<engine::KeyValueStore>)>;

    explicit App(AppFlags flags);
    ~App();

    // Creates the data folder, opens the store, the services and (unless headless) the window and
    // the sound device, starts the launch scene and the autoplay. False when the game cannot start;
    // ExitCode() says how it ended.
    bool Boot(const std::string& assetRoot, const StoreWrapper& wrapStore = {});
    // One frame of `seconds` (headless: always 1/60 s). False once the game should stop: the window
    // was closed, the autoplay is done, the frames ran out, the screenshot was written, or the launch failed.
    bool Frame(double seconds);
    // The desktop window's pacing: sleeps to the target frame rate and returns the real seconds elapsed.
    double PaceFrame();
    // Writes the player record now, as the teardown would, without tearing down (a page being hidden).
    void SaveNow();
    // The page or window is not seen: the game holds and draws nothing (the window backend tells
    // the runtime itself). The next frame saves.
    void SetHidden(bool hidden);
    // The teardown: the autoplay's verdict, OnApplicationQuit, the record written; returns the exit code.
    int Finish();

    const AppFlags& Flags() const { return flags_; }
    // Booted and not yet torn down.
    bool Running() const { return rt_ && !finished_; }
    engine::Runtime& Runtime() { return *rt_; }
    const std::string& DataDir() const { return dataDir_; }
    int ExitCode() const { return exitCode_; }

private:
    AppFlags flags_;
    std::string dataDir_;
    int exitCode_ = 0;
    int64_t frame_ = 0;
    bool finished_ = false;
    bool savedHidden_ = false;  // the record was written when the window was last hidden
    // Released last, after the teardown's write.
    std::unique_ptr<engine::DataFolderLock> lock_;
    std::unique_ptr<engine::Runtime> rt_;
    std::unique_ptr<engine::LocalAnalytics> analytics_;
    std::unique_ptr<engine::LocalAdService> ads_;
    std::unique_ptr<engine::SdlBackend> window_;
    std::unique_ptr<engine::SdlMixerDevice> audio_;
    std::shared_ptr<engine::SceneLoad> launch_;
    std::unique_ptr<AutoPlayer> autoplay_;
};
