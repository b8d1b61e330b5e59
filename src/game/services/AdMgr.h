// Starts the ad service with this platform's game identifier; a failed start is tried again later.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/services/AdTypes.h"
#include "engine/services/AnalyticsTypes.h"
#include "engine/services/IAdInitializationListener.h"

class AdMgr : public engine::Component, public engine::IAdInitializationListener {
public:
    void Awake() override;
    void Update() override;

    // Starts initialising the service unless it is running, starting, unsupported or absent.
    void InitializeAds();

    void OnInitializationComplete() override;
    void OnInitializationFailed(engine::AdInitializationError error, const std::string& message) override;

    // The identifier issued by the ad service for this device's platform (a build setting).
    static std::string GameId();

    // Seconds to wait before the attempt after `failures` failures in a row: 1 s doubling up to 64 s,
    // each ±10 % from the shared random source so that a crowd of devices does not retry in step.
    static double RetryDelaySeconds(int failures);
    static constexpr double kRetryJitter = 0.1;
    static constexpr double kRetryMaxSeconds = 64.0;

    // The ad row of the analytics service, with the ad network's name and placement "0".
    static void SendAdAnalytics(engine::AdAction action, engine::AdType adType);

    // Real time in seconds; retries keep to it so that a paused or sped-up game does not stretch them.
    static double Now();

private:
    bool initializing_ = false;
    int failures_ = 0;
    double retryAt_ = -1.0;
};
