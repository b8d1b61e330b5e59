// Hears what happened while a placement was shown.
#pragma once

#include <string>

#include "engine/services/AdTypes.h"

namespace engine {

class IAdShowListener {
public:
    virtual ~IAdShowListener() = default;
    virtual void OnShowFailure(const std::string& adUnitId, AdShowError error, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& adUnitId) = 0;
    virtual void OnShowClick(const std::string& adUnitId) = 0;
    virtual void OnShowComplete(const std::string& adUnitId, AdShowCompletionState state) = 0;
    // The viewer has watched long enough for the reward, before the ad is closed. Once per view, and
    // never for a view that ends before it; a completed close follows.
    virtual void OnShowRewardEarned(const std::string& adUnitId) { (void)adUnitId; }
};

}  // namespace engine
