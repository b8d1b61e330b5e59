// The shared random source and seeded generators; nothing in the game reads the system's.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint32_t seed = 5489u) : gen_(seed) {}

    // Integer in [min, max); returns min when the range is empty.
    int Range(int min, int max);
    // Float in [0, 1].
    float Value();
    void Seed(uint32_t seed) { gen_.seed(seed); }

    // The application's single shared source.
    static Random& Shared();
    // Seeds the shared source with `seed`, or with a fresh draw from the system's entropy when
    // none is given, so that each launch plays differently; returns the seed used.
    static uint32_t SeedShared(std::optional<uint32_t> seed);

private:
    std::mt19937 gen_;
};

}  // namespace engine
