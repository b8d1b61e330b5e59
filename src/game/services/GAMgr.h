// Starts the analytics service: at once, or on iOS once the tracking permission has been answered.
#pragma once

#include "engine/core/Component.h"
#include "engine/services/AnalyticsTrackingListener.h"

class GAMgr : public engine::Component, public engine::AnalyticsTrackingListener {
public:
    void Awake() override;
    void Start() override;

    void OnTrackingNotDetermined() override { InitService(); }
    void OnTrackingRestricted() override { InitService(); }
    void OnTrackingDenied() override { InitService(); }
    void OnTrackingAuthorized() override { InitService(); }

private:
    static void InitService();
};
