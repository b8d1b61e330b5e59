// When the ad managers try again after a failure: on the real clock, with a doubling, jittered delay.
#pragma once

namespace AdRetry {

// Seconds to wait before the attempt after `failures` failures in a row: 1 s doubling up to 64 s,
// each ±10 % from the shared random source so that a crowd of devices does not retry in step.
double DelaySeconds(int failures);
constexpr double kJitter = 0.1;
constexpr double kMaxSeconds = 64.0;

// Real time in seconds; retries keep to it so that a paused or sped-up game does not stretch them.
double Now();

}  // namespace AdRetry
