// Weighted draws on the shared or a seeded random source.
#include "game/framework/RatioRandom.h"

#include "engine/platform/Random.h"

void RatioRandom::AddRatio(int32_t ratio) {
    listRatio.push_back(ratio);
    totalValue += ratio;
}

int32_t RatioRandom::IndexForRoll(int32_t r) const {
    int32_t index = 0;
    const int32_t n = static_cast<int32_t>(listRatio.size());
    while (index < n && (listRatio[index] <= 0 || r >= listRatio[index])) {
        if (listRatio[index] > 0) r -= listRatio[index];
        ++index;
    }
    // A roll past every weight only happens when the weights do not add up to the total.
    return index < n ? index : -1;
}

int32_t RatioRandom::RandomIndex() {
    if (listRatio.empty() || totalValue <= 0) return -1;
    int32_t r;
    if (randomSeed != 0) {
        engine::Random generator(static_cast<uint32_t>(randomSeed));
        r = generator.Range(0, totalValue);
    } else {
        r = engine::Random::Shared().Range(0, totalValue);
    }
    return IndexForRoll(r);
}

const std::vector<int32_t>& RatioRandom::RandomMultipleIndex(int32_t count, bool bRepeatable) {
    if (listRatio.empty() || (count > static_cast<int32_t>(listRatio.size()) && !bRepeatable)) return listRandomIndex;
    engine::Random generator(static_cast<uint32_t>(randomSeed));
    for (int32_t i = 0; i < count; ++i) {
        // Without repetition the weights run out once every positive one is spent.
        if (totalValue <= 0) break;
        int32_t r = randomSeed != 0 ? generator.Range(0, totalValue) : engine::Random::Shared().Range(0, totalValue);
        int32_t index = IndexForRoll(r);
        if (index < 0) break;
        listRandomIndex.push_back(index);
        if (!bRepeatable) {
            totalValue -= listRatio[index];
            listRatio[index] = -1;
        }
    }
    return listRandomIndex;
}

void RatioRandom::Clear() {
    listRatio.clear();
    listRandomIndex.clear();
    totalValue = 0;
    randomSeed = 0;
}
