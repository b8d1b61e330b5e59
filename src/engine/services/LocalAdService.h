// The ad service that works offline: rewarded and interstitial ads are a full-screen overlay with a
// countdown, the banner a strip drawn by the screen toolkit, and every answer comes on a later frame.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/services/AdListenerRef.h"
#include "engine/services/AdService.h"

namespace engine {

class GameObject;
class Runtime;
class Text;

class LocalAdService : public AdService {
public:
    // Above every screen, and the banner above every screen but the ad itself.
    static constexpr int kOverlaySortingOrder = 32000;
    static constexpr int kBannerSortingOrder = 31000;
    // Game seconds a load takes.
    static constexpr double kLoadSeconds = 0.5;
    // Names of the overlay's parts, for the app's tests and for finding them by path.
    static constexpr const char* kOverlayName = "LocalAdOverlay";
    static constexpr const char* kBannerName = "LocalAdBanner";

    // adSeconds: how long a viewer must watch before the close button completes the view.
    // failRate: the share (0 to 1) of start-ups, loads and shows that fail, as a real network's
    // sometimes do; drawn from the shared random source so a seeded run fails the same way.
    explicit LocalAdService(double adSeconds = 5.0, double failRate = 0.0);
    ~LocalAdService() override;
    LocalAdService(const LocalAdService&) = delete;
    LocalAdService& operator=(const LocalAdService&) = delete;

    bool IsSupported() const override { return true; }
    bool IsInitialized() const override { return initialized_; }
    std::string NetworkName() const override { return "local"; }

    void Initialize(const std::string& gameId, bool testMode, IAdInitializationListener* listener) override;
    void Load(const std::string& adUnitId, IAdLoadListener* listener) override;
    void Show(const std::string& adUnitId, IAdShowListener* listener) override;

    void BannerSetPosition(BannerPosition position) override;
    void BannerLoad(const std::string& adUnitId, BannerLoadOptions options) override;
    void BannerShow(const std::string& adUnitId, BannerShowOptions options) override;
    void BannerHide(bool destroy = false) override;
    void SetOverlayTexts(const AdOverlayTexts& texts) override { texts_ = texts; }

    double AdSeconds() const { return adSeconds_; }
    bool IsLoaded(const std::string& adUnitId) const { return loaded_.count(adUnitId) != 0; }
    // The overlay of the ad being shown, or null.
    GameObject* Overlay() const { return overlay_.Get(); }
    // The banner strip while it is shown, or null.
    GameObject* BannerStrip() const;
    // Seconds of the countdown still to run (0 once the close button is offered).
    double SecondsLeft() const;

private:
    struct Deferred {
        int64_t frame;    // runs on this frame or later...
        double gameTime;  // ...once game time has reached this
        std::function<void()> fn;
    };

    void Attach();
    // Whether this request is one of the failures asked for.
    bool DrawFailure() const;
    void Tick();
    // Runs fn from the frame loop, no sooner than the next frame and `gameSeconds` from now.
    void Defer(double gameSeconds, std::function<void()> fn);
    // A load or banner load: waits for a start-up in progress, and fails without one.
    void WhenInitialized(std::function<void()> proceed, std::function<void()> refuse);

    void StartLoad(const std::string& adUnitId, AdListenerRef<IAdLoadListener> listener);
    void BuildOverlay();
    void UpdateOverlay();
    void FinishShow(AdShowCompletionState state);
    void BuildBanner();
    void PlaceBanner();

    double adSeconds_;
    double failRate_;
    Runtime* runtime_ = nullptr;
    int hook_ = 0;
    std::vector<Deferred> deferred_;

    bool initialized_ = false;
    bool initializing_ = false;
    std::vector<std::function<void()>> waitingForInit_;
    std::set<std::string> loaded_;

    // The view in progress.
    std::string showingUnit_;
    AdOverlayTexts texts_;
    AdListenerRef<IAdShowListener> showListener_;
    double showStartedAt_ = 0.0;  // real time: the viewer's wait does not stretch with the game's speed
    bool earnedReported_ = false;
    Ref<GameObject> overlay_;
    Ref<GameObject> skipButton_;
    Ref<GameObject> closeButton_;
    Ref<Text> countdown_;

    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    std::string bannerUnit_;
    bool bannerLoaded_ = false;
    BannerShowOptions bannerShow_;
    Ref<GameObject> banner_;
};

}  // namespace engine
