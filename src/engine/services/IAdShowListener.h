// Hears what happened while a placement was shown.
#pragma once

#include <string>

#include "engine/services/AdTypes.h"

namespace engine {

// Receives the course of one ad view from an ad service: a failure, or a start, possible clicks
// and a completion state, with the placement named each time.
class IAdShowListener {
public:
    virtual ~IAdShowListener() = default;
    virtual void OnShowFailure(const std::string& adUnitId, AdShowError error, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& adUnitId) = 0;
    virtual void OnShowClick(const std::string& adUnitId) = 0;
    virtual void OnShowComplete(const std::string& adUnitId, AdShowCompletionState state) = 0;
};

}  // namespace engine
