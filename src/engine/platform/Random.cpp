// Random number sources.
#include "engine/platform/Random.h"

namespace engine {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both its ends, so max - 1 keeps max out: Range(0, 3) draws 0, 1 or
    // 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(gen_);
}

float Random::Value() {
    std::uniform_real_distribution<float> d(0.0f, 1.0f);
    return d(gen_);
}

Random& Random::Shared() {
    // Built on first use with the default seed, which stands until SeedShared replaces it.
    static Random shared;
    return shared;
}

uint32_t Random::SeedShared(std::optional<uint32_t> seed) {
    const uint32_t used = seed ? *seed : std::random_device{}();
    Shared().Seed(used);
    return used;
}

}  // namespace engine
