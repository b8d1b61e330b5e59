// The installed analytics client and the names events are stored under.
#include "engine/services/AnalyticsService.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Runtime.h"

namespace engine {

// Reaches the analytics client held by the current runtime and converts event kinds and numbers to
// the text they are stored under. Changing a returned word changes the stored name of later
// events.
AnalyticsService* AnalyticsService::Current() { return Runtime::HasCurrent() ? Runtime::Current().Analytics() : nullptr; }
void AnalyticsService::SetCurrent(AnalyticsService* service) {
    // Null without a runtime is a no-op; a non-null service needs one.
    if (service || Runtime::HasCurrent()) Runtime::Current().SetAnalytics(service);
}

std::string ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a value outside the listed enumerators.
    return "?";
}

std::string ToString(AdAction action) {
    switch (action) {
        case AdAction::Clicked: return "Clicked";
        case AdAction::Show: return "Show";
        case AdAction::FailedShow: return "FailedShow";
        case AdAction::RewardReceived: return "RewardReceived";
        case AdAction::Request: return "Request";
        case AdAction::Loaded: return "Loaded";
    }
    return "?";
}

std::string ToString(AdType type) {
    switch (type) {
        case AdType::Video: return "Video";
        case AdType::RewardedVideo: return "RewardedVideo";
        case AdType::Playable: return "Playable";
        case AdType::Interstitial: return "Interstitial";
        case AdType::OfferWall: return "OfferWall";
        case AdType::Banner: return "Banner";
    }
    return "?";
}

std::string FormatValue(float value) {
    char buf[32];
    // The bound keeps the integer cast in range and sends infinity to %g; NaN fails the equality.
    // So 7.0 gives "7", 2.5 gives "2.5" and 1e9 gives "1e+09".
    if (std::nearbyint(value) == value && std::fabs(value) < 1e9f)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    else
        std::snprintf(buf, sizeof buf, "%g", double(value));
    return buf;
}

}  // namespace engine
