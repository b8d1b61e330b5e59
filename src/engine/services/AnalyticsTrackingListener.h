// Told the outcome of the request for the operating system's permission to track.
#pragma once

namespace engine {

class AnalyticsTrackingListener {
public:
    virtual ~AnalyticsTrackingListener() = default;
    virtual void OnTrackingNotDetermined() = 0;
    virtual void OnTrackingRestricted() = 0;
    virtual void OnTrackingDenied() = 0;
    virtual void OnTrackingAuthorized() = 0;
};

}  // namespace engine
