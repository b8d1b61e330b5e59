// Weighted random picker: indices drawn in proportion to their weights, with or without repetition.
#pragma once

#include <cstdint>
#include <vector>

class RatioRandom {
public:
    void AddRatio(int32_t ratio);
    // An index drawn by weight, or -1 when there is nothing to draw from.
    int32_t RandomIndex();
    // Appends count draws to listRandomIndex (kept across calls until Clear) and returns it.
    const std::vector<int32_t>& RandomMultipleIndex(int32_t count, bool bRepeatable);
    void Clear();

    // The index a roll r in [0, totalValue) lands on, passing over spent (-1) and zero weights.
    int32_t IndexForRoll(int32_t r) const;

    // 0 draws from the shared random source; any other value gives the same draws on every call.
    int32_t randomSeed = 0;

    const std::vector<int32_t>& ListRatio() const { return listRatio; }
    int32_t TotalValue() const { return totalValue; }

private:
    std::vector<int32_t> listRatio;
    int32_t totalValue = 0;
    std::vector<int32_t> listRandomIndex;
};
