// Loads the banner at the bottom centre of the screen and shows it once it has loaded.
#pragma once

#include <string>

#include "engine/core/Component.h"

class BannerAdMgr : public engine::Component {
public:
    std::string _adUnitId;

    void Start() override;

    void LoadBanner();
    // Hides the banner but keeps it loaded.
    void HideBannerAd();

private:
    void OnBannerLoaded();
    void OnBannerError(const std::string& message);
};
