// The ad managers' retry clock and delay.
#include "game/services/AdRetry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/platform/Random.h"

namespace AdRetry {

// One failure gives 1 s, four give 8 s, seven or more give 64 s. The spread is applied after the
// cap, so the longest wait is about 70.4 s.
double DelaySeconds(int failures) {
    const int doublings = std::clamp(failures - 1, 0, 6);
    const double base = std::min(kMaxSeconds, std::ldexp(1.0, doublings));
    const double spread = (double(engine::Random::Shared().Value()) * 2.0 - 1.0) * kJitter;
    return base * (1.0 + spread);
}

double Now() { return engine::Runtime::Current().time().RealTime(); }

}  // namespace AdRetry
