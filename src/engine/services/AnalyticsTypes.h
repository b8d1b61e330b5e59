// The kinds and values of analytics events: progression status, ad actions, ad types, event values.
#pragma once

#include <string>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class AdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };
enum class TrackingAuthorization { NotDetermined, Restricted, Denied, Authorized };

std::string ToString(ProgressionStatus status);
std::string ToString(AdAction action);
std::string ToString(AdType type);
// A design event's value as stored: whole numbers without a fraction ("7"), others as %g.
std::string FormatValue(float value);

}  // namespace engine
