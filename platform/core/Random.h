#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cs {

// The one seedable uniform random source (xoshiro128**), identical on every platform.
class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);

    // The generator's whole state, so a run can be continued elsewhere from the same point.
    using State = std::array<uint32_t, 4>;
    State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void setState(const State& s) {
        for (int i = 0; i < 4; ++i) s_[i] = s[size_t(i)];
    }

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
