// The ad service client: initialise with a game id, load and show placements, and the banner calls.
#pragma once

#include <string>

#include "engine/services/AdTypes.h"
#include "engine/services/IAdInitializationListener.h"
#include "engine/services/IAdLoadListener.h"
#include "engine/services/IAdShowListener.h"

namespace engine {

// The words of the screens a service draws itself (an offline service; a network's SDK has its own).
struct AdOverlayTexts {
    std::string body = "Your ad here";
    std::string skip = "Skip";
    std::string close = "Close";
    std::string rewardEarned = "Reward earned";
    std::string rewardIn = "Reward in {0} s";  // {0}: whole seconds left
    std::string banner = "Ad";
};

class AdService {
public:
    virtual ~AdService() = default;

    // The current runtime's service: the app installs the real one, tests a fake. Null when none is
    // installed (or no runtime exists).
    static AdService* Current();
    // Into the current runtime, which must exist unless the service is null. Does not take ownership; the installer keeps the
    // service alive while it is current.
    static void SetCurrent(AdService* service);

    virtual bool IsSupported() const = 0;
    virtual bool IsInitialized() const = 0;
    // The ad network's short name, as reported with ad analytics events.
    virtual std::string NetworkName() const = 0;

    virtual void Initialize(const std::string& gameId, bool testMode, IAdInitializationListener* listener) = 0;
    virtual void Load(const std::string& adUnitId, IAdLoadListener* listener) = 0;
    virtual void Show(const std::string& adUnitId, IAdShowListener* listener) = 0;

    virtual void BannerSetPosition(BannerPosition position) = 0;
    virtual void BannerLoad(const std::string& adUnitId, BannerLoadOptions options) = 0;
    virtual void BannerShow(const std::string& adUnitId, BannerShowOptions options) = 0;
    // Hides the banner; with destroy it also forgets it, so it must be loaded again.
    virtual void BannerHide(bool destroy = false) = 0;
    // In the player's language; a service whose screens are not its own ignores them.
    virtual void SetOverlayTexts(const AdOverlayTexts&) {}
};

}  // namespace engine
