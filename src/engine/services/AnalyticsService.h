// The analytics client: initialise, ask for tracking permission, and send progression, design and ad events.
#pragma once

#include <string>

#include "engine/services/AnalyticsTrackingListener.h"
#include "engine/services/AnalyticsTypes.h"

namespace engine {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    // The current runtime's service: the app installs the local one, tests a recorder. Null when none
    // is installed (or no runtime exists).
    static AnalyticsService* Current();
    // Into the current runtime, which must exist unless the service is null. Does not take ownership; the installer keeps the
    // service alive while it is current.
    static void SetCurrent(AnalyticsService* service);

    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    // Answers through exactly one of the listener's four callbacks.
    virtual void RequestTrackingAuthorization(AnalyticsTrackingListener* listener) = 0;
    virtual void AddProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
    virtual void AddDesignEvent(const std::string& eventId) = 0;
    // A design event that carries a number (a level, a count).
    virtual void AddDesignEvent(const std::string& eventId, float eventValue) = 0;
    virtual void AddAdEvent(AdAction action, AdType adType, const std::string& adSdkName,
                            const std::string& adPlacement) = 0;
};

}  // namespace engine
