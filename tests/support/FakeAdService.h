// A scriptable ad service for tests: records every call and lets the test fire every listener callback.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/services/AdListenerRef.h"
#include "engine/services/AdService.h"

namespace engine {

class FakeAdService : public AdService {
public:
    enum class CallKind { Initialize, Load, Show, BannerSetPosition, BannerLoad, BannerShow, BannerHide };
    struct Call {
        CallKind kind;
        std::string adUnitId;  // the game id for Initialize
        bool testMode = false;
        BannerPosition position = BannerPosition::BottomCenter;
        bool destroy = false;
    };

    // ---- the service as the game sees it ----
    bool IsSupported() const override { return supported_; }
    bool IsInitialized() const override { return initialized_; }
    std::string NetworkName() const override { return networkName_; }
    void Initialize(const std::string& gameId, bool testMode, IAdInitializationListener* listener) override;
    void Load(const std::string& adUnitId, IAdLoadListener* listener) override;
    void Show(const std::string& adUnitId, IAdShowListener* listener) override;
    void BannerSetPosition(BannerPosition position) override;
    void BannerLoad(const std::string& adUnitId, BannerLoadOptions options) override;
    void BannerShow(const std::string& adUnitId, BannerShowOptions options) override;
    void BannerHide(bool destroy) override;

    // ---- scripting ----
    void SetSupported(bool on) { supported_ = on; }
    void SetNetworkName(std::string name) { networkName_ = std::move(name); }

    // Each Fire answers the oldest pending request it applies to and returns false when there is none
    // (or its listener was destroyed), so a test notices a callback the game never asked for.
    bool FireInitializationComplete();
    bool FireInitializationFailed(AdInitializationError error, const std::string& message);
    bool FireAdLoaded(const std::string& adUnitId);
    bool FireAdFailedToLoad(const std::string& adUnitId, AdLoadError error, const std::string& message);
    // Show callbacks go to the listener of the last Show of the placement; complete and failure end that show.
    bool FireShowStart(const std::string& adUnitId);
    bool FireShowClick(const std::string& adUnitId);
    bool FireShowComplete(const std::string& adUnitId, AdShowCompletionState state);
    bool FireShowFailure(const std::string& adUnitId, AdShowError error, const std::string& message);
    bool FireBannerLoaded();
    bool FireBannerError(const std::string& message);
    bool FireBannerClick();
    bool FireBannerShown();
    bool FireBannerHidden();

    // ---- what the game did ----
    const std::vector<Call>& Calls() const { return calls_; }
    int CountCalls(CallKind kind, const std::string& adUnitId = "") const;
    size_t PendingLoads(const std::string& adUnitId) const;
    bool IsShowing(const std::string& adUnitId) const { return shows_.count(adUnitId) != 0; }
    BannerPosition BannerPositionNow() const { return bannerPosition_; }
    const std::string& BannerUnit() const { return bannerUnit_; }
    bool BannerLoaded() const { return bannerLoaded_; }
    bool BannerVisible() const { return bannerVisible_; }
    void ClearCalls() { calls_.clear(); }

private:
    bool supported_ = true;
    bool initialized_ = false;
    std::string networkName_ = "fake";
    std::vector<Call> calls_;
    std::deque<AdListenerRef<IAdInitializationListener>> initListeners_;
    std::map<std::string, std::deque<AdListenerRef<IAdLoadListener>>> loads_;
    std::map<std::string, AdListenerRef<IAdShowListener>> shows_;

    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    std::string bannerUnit_;
    bool bannerLoading_ = false;
    bool bannerLoaded_ = false;
    bool bannerVisible_ = false;
    BannerLoadOptions bannerLoad_;
    BannerShowOptions bannerShow_;
};

}  // namespace engine
