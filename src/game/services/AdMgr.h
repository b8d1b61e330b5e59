// Starts the ad service with this platform's game identifier; a failed start is tried again later.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/services/AdTypes.h"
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

private:
    bool initializing_ = false;
    int failures_ = 0;
    double retryAt_ = -1.0;
};
