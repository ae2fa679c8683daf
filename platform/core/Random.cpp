/*
 * Produces the repeatable random stream: reseed() spreads one 64-bit seed over four words of
 * state, and the other draws all go through next(), which advances that state. An equal seed and
 * an equal order of calls give equal results, so an added draw shifts those after it.
 */
#include "platform/core/Random.h"

namespace cs {
namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// `k` must be 1 to 31, since a shift by 32 is undefined.
uint32_t rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

// The state must not be all zero, as next() would then return zero forever; two successive
// splitmix outputs cannot both be zero.
void Random::reseed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = splitmix(x), b = splitmix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
}

uint32_t Random::next() {
    uint32_t result = rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int32_t Random::range(int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    // Widened before subtracting, because the span can exceed int32_t.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Lemire's multiply-and-reject: unbiased for any span.
    uint64_t m = static_cast<uint64_t>(next()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // For range(5, 8) the span is 3 and the threshold 1, so only low == 0 is redrawn.
        uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
        while (low < threshold) {
            m = static_cast<uint64_t>(next()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int32_t>(lo + static_cast<int64_t>(m >> 32));
}

float Random::value() {
    // 24 bits fit a float exactly, and dividing by the largest makes 1 reachable.
    return static_cast<float>(next() >> 8) / static_cast<float>(0xFFFFFF);
}

float Random::range(float lo, float hi) {
    return lo + (hi - lo) * value();
}

}  // namespace cs
