#pragma once

#include <cstdint>

namespace cs {

// The one seedable uniform random source (xoshiro128**), identical on every platform.
class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);

    uint32_t next();
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int32_t range(int32_t minInclusive, int32_t maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    float value();

private:
    uint32_t s_[4];
};

}  // namespace cs
