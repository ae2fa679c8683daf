#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Building blocks for the sounds the game makes in code. Everything is deterministic: the
// noise has its own seed and nothing reads the clock.
namespace cs::synth {

inline constexpr float kPi = 3.14159265358979f;

// MIDI note number to hertz: 69 is A4 = 440 Hz, 60 is middle C.
float noteHz(float note);

// Oscillators take the phase in cycles; any value works, only the fraction counts. `dt` is the
// phase step per sample (hertz / sample rate): the edges of square and saw are rounded over
// about one sample so high notes do not fold back into harsh aliases. Inline: they run for
// every sample of every note.
inline float sine(float phase);
inline float triangle(float phase);
inline float square(float phase, float dt);
inline float saw(float phase, float dt);

// Adds `dt` (in [0, 1)) to a phase kept in [0, 1) and returns the phase before the step. A
// compare, not a float-int round trip, keeps the per-sample dependency chain short.
inline float advance(float& phase, float dt) {
    const float p = phase;
    phase += dt;
    if (phase >= 1) phase -= 1;
    return p;
}

// Xorshift32: cheap, the same on every platform, never std::rand.
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : state_(seed ? seed : 0x9e3779b9u) {}
    uint32_t next();
    float white();    // uniform in [-1, 1)
    float uniform();  // uniform in [0, 1)
    float pink();     // about -3 dB an octave, nearly always within [-1, 1]

private:
    uint32_t state_;
    float p0_ = 0, p1_ = 0, p2_ = 0;
};

// Attack, decay and release in seconds; sustain is a level. Linear segments.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 1;
    float release = 0.05f;

    // Level `t` seconds after note-on, for a note released `held` seconds after note-on.
    // Inline: it runs for every sample of every note.
    float at(float t, float held) const {
        if (t < 0) return 0;
        if (t < held) return level(t);
        const float r = t - held;
        return r >= release ? 0 : level(held) * (1 - r / release);
    }
    float length(float held) const { return held + release; }

private:
    float level(float t) const {
        if (t < attack) return t / attack;
        t -= attack;
        return t < decay ? 1 - (1 - sustain) * t / decay : sustain;
    }
};

// Exponential decay to -60 dB over `seconds`, the shape of anything struck or plucked.
float decayTo60dB(float t, float seconds);

class OnePole {
public:
    static OnePole lowPass(float sampleRate, float hz);
    float lowPass(float x) { return z_ += a_ * (x - z_); }
    float highPass(float x) { return x - lowPass(x); }

private:
    float a_ = 1, z_ = 0;
};

// Second order filter after the Audio EQ Cookbook; the setters keep the state so a filter
// can sweep while it runs.
class Biquad {
public:
    static Biquad lowPass(float sampleRate, float hz, float q = 0.7071f);
    static Biquad highPass(float sampleRate, float hz, float q = 0.7071f);
    static Biquad bandPass(float sampleRate, float hz, float q = 1);  // 0 dB at the centre

    void setLowPass(float sampleRate, float hz, float q = 0.7071f);
    void setHighPass(float sampleRate, float hz, float q = 0.7071f);
    void setBandPass(float sampleRate, float hz, float q = 1);
    float process(float x) {
        // Transposed direct form II: two state values, well behaved while the filter sweeps.
        const float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    void set(float b0, float b1, float b2, float a0, float a1, float a2);
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

using Buffer = std::vector<float>;

// Adds `src * gain` into `dst` from sample `at` on. With `wrap` what runs past the end comes
// round to the start, which is how a loop hears the tails of its last notes; without it
// the overflow is dropped.
void mix(Buffer& dst, const Buffer& src, std::ptrdiff_t at, float gain = 1, bool wrap = false);

// Identity up to a knee, then bends smoothly towards +-1, which it never passes.
float softClip(float x);

// Scales the loudest sample to `peakDb` below full scale. With `drive` above 1 the mix is
// first pushed that far into the soft clipper, which squeezes the peaks for a denser sound.
// Silence stays silent.
std::vector<int16_t> toPcm(Buffer mix, float peakDb = -1, float drive = 1);

// ---- Inline definitions ----

namespace detail {
// x - floor(x) for the small values phases take.
inline float frac(float x) {
    const float f = x - float(int(x));
    return f < 0 ? f + 1 : f;
}

// Rounds the step of a naive waveform at phase 0 over one sample either side.
inline float polyBlep(float p, float dt) {
    if (p < dt) {
        const float t = p / dt;
        return t + t - t * t - 1;
    }
    if (p > 1 - dt) {
        const float t = (p - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
}  // namespace detail

inline float sine(float phase) {
    // A polynomial on a quarter cycle, folded without branches (a modulated phase makes them
    // unpredictable): several times faster than std::sin and accurate to a few millionths,
    // far below what 16 bits can hold. sin(2 pi p) = -sin(2 pi x) for x = p - 1/2.
    const float x = detail::frac(phase) - 0.5f;
    const float a = std::abs(x);
    const float q = 2 * kPi * std::min(a, 0.5f - a);
    const float q2 = q * q;
    const float s =
        q * (1 + q2 * (-1 / 6.0f + q2 * (1 / 120.0f + q2 * (-1 / 5040.0f + q2 * (1 / 362880.0f)))));
    return std::copysign(s, -x);
}

inline float triangle(float phase) {
    return 1 - 4 * std::abs(detail::frac(phase + 0.25f) - 0.5f);
}

inline float square(float phase, float dt) {
    const float p = detail::frac(phase);
    const float naive = p < 0.5f ? 1.0f : -1.0f;
    return naive + detail::polyBlep(p, dt) - detail::polyBlep(detail::frac(p + 0.5f), dt);
}

inline float saw(float phase, float dt) {
    const float p = detail::frac(phase);
    return 2 * p - 1 - detail::polyBlep(p, dt);
}

}  // namespace cs::synth
