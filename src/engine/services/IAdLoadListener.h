// Hears how loading a placement ended.
#pragma once

#include <string>

#include "engine/services/AdTypes.h"

namespace engine {

class IAdLoadListener {
public:
    virtual ~IAdLoadListener() = default;
    virtual void OnAdLoaded(const std::string& adUnitId) = 0;
    virtual void OnAdFailedToLoad(const std::string& adUnitId, AdLoadError error, const std::string& message) = 0;
};

}  // namespace engine
