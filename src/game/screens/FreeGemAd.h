// The free-gem ad ladder the main screen and the store share: what the next rewarded ad of the day
// pays, and the grant once it has been watched.
#pragma once

namespace FreeGemAd {

// Gems for the next ad today, or 0 once the day's four are used.
int NextAmount();
// Pays the next amount and counts the ad; returns what was paid.
int Grant();

}  // namespace FreeGemAd
