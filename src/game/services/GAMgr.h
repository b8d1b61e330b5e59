// Starts the analytics service: at once, or on iOS once the tracking permission has been answered.
#pragma once

#include "engine/core/Component.h"
#include "engine/services/AnalyticsTrackingListener.h"
#include "engine/services/AnalyticsTypes.h"

class GAMgr : public engine::Component, public engine::AnalyticsTrackingListener {
public:
    void Awake() override;
    void Start() override;

    void OnTrackingNotDetermined() override { InitService(); }
    void OnTrackingRestricted() override { InitService(); }
    void OnTrackingDenied() override { InitService(); }
    void OnTrackingAuthorized() override { InitService(); }

    // The analytics ad event, with the ad network's name and placement "0".
    static void SendAdEvent(engine::AdAction action, engine::AdType adType);

private:
    static void InitService();
};
