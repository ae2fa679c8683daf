/*
 * Makes sound samples from numbers: pitches, seeded noise, decay curves, filters, and the mixing
 * and conversion that end a render. The Biquad factories hand a fresh filter to the matching
 * setter, which gets its terms from the shared angle helper and stores them through Biquad::set.
 * Float buffers are added together by mix, and toPcm comes last, since it sets the level from the
 * loudest sample of the whole buffer.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace cs::synth {

float noteHz(float note) {
    return 440.0f * std::exp2((note - 69.0f) / 12.0f);
}

uint32_t Noise::next() {
    // Zero would map to itself for ever, so the constructor replaces a zero seed.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

float Noise::uniform() {
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and never
    // rounds up to 1.
    return float(next() >> 8) * (1.0f / 16777216.0f);
}

float Noise::white() {
    return 2 * uniform() - 1;
}

float Noise::pink() {
    // Paul Kellet's three-pole approximation, scaled to stay within [-1, 1] nearly always.
    const float w = white();
    p0_ = 0.99765f * p0_ + w * 0.0990460f;
    p1_ = 0.96300f * p1_ + w * 0.2965164f;
    p2_ = 0.57000f * p2_ + w * 1.0526913f;
    return (p0_ + p1_ + p2_ + w * 0.1848f) * 0.15f;
}

float decayTo60dB(float t, float seconds) {
    // 10^-3 = e^-6.9078 at t == seconds.
    return t < 0 ? 0 : std::exp(-6.9077553f * t / seconds);
}

OnePole OnePole::lowPass(float sampleRate, float hz) {
    OnePole f;
    f.a_ = 1 - std::exp(-2 * kPi * hz / sampleRate);
    return f;
}

Biquad Biquad::lowPass(float sampleRate, float hz, float q) {
    Biquad f;
    f.setLowPass(sampleRate, hz, q);
    return f;
}

Biquad Biquad::highPass(float sampleRate, float hz, float q) {
    Biquad f;
    f.setHighPass(sampleRate, hz, q);
    return f;
}

Biquad Biquad::bandPass(float sampleRate, float hz, float q) {
    Biquad f;
    f.setBandPass(sampleRate, hz, q);
    return f;
}

namespace {
struct Angle {
    float cosw, alpha;
};
Angle angle(float sampleRate, float hz, float q) {
    // The cutoff stays below half the sample rate, where sin(w) and with it alpha would fall to
    // zero: at 48000 Hz the cap is 23520 Hz.
    const float w = 2 * kPi * std::clamp(hz, 1.0f, sampleRate * 0.49f) / sampleRate;
    return {std::cos(w), std::sin(w) / (2 * q)};
}
}  // namespace

void Biquad::setLowPass(float sampleRate, float hz, float q) {
    const auto [c, a] = angle(sampleRate, hz, q);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::setHighPass(float sampleRate, float hz, float q) {
    const auto [c, a] = angle(sampleRate, hz, q);
    set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::setBandPass(float sampleRate, float hz, float q) {
    const auto [c, a] = angle(sampleRate, hz, q);
    set(a, 0, -a, 1 + a, -2 * c, 1 - a);
}

void Biquad::set(float b0, float b1, float b2, float a0, float a1, float a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void mix(Buffer& dst, const Buffer& src, std::ptrdiff_t at, float gain, bool wrap) {
    const auto n = std::ptrdiff_t(dst.size());
    if (n == 0) return;
    // Contiguous runs, so the adds vectorise: the part that fits, then what wraps or drops.
    auto add = [&](std::ptrdiff_t from, std::ptrdiff_t to, std::ptrdiff_t offset) {
        for (std::ptrdiff_t i = from; i < to; ++i)
            dst[std::size_t(i + offset)] += src[std::size_t(i)] * gain;
    };
    const auto len = std::ptrdiff_t(src.size());
    if (!wrap) {
        // With n = 100 and 30 source samples, at = -10 adds samples 10 to 29 from position 0, and
        // at = 90 adds only the first 10.
        add(std::max<std::ptrdiff_t>(0, -at), std::min(len, n - at), at);
        return;
    }
    // The remainder keeps the sign of at: -10 % 100 is -10, which becomes 90.
    std::ptrdiff_t start = at % n;
    if (start < 0) start += n;
    for (std::ptrdiff_t done = 0; done < len;) {
        const std::ptrdiff_t run = std::min(len - done, n - start);
        add(done, done + run, start - done);
        done += run;
        start = 0;
    }
}

float softClip(float x) {
    constexpr float knee = 0.6f;
    const float a = std::abs(x);
    if (a <= knee) return x;
    // tanh has slope 1 at zero, so the curve leaves the knee without a corner; an input of 1 gives
    // about 0.905.
    const float bent = knee + (1 - knee) * std::tanh((a - knee) / (1 - knee));
    return x < 0 ? -bent : bent;
}

std::vector<int16_t> toPcm(Buffer mix, float peakDb, float drive) {
    std::vector<int16_t> out(mix.size(), 0);
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    if (!(peak > 1e-9f) || !std::isfinite(peak)) return out;

    // Without drive the shape is left alone: only the level changes.
    const bool clip = drive > 1;
    const float in = (clip ? drive : 1) / peak;
    float shapedPeak = 0;
    for (float& v : mix) {
        v = clip ? softClip(v * in) : v * in;
        // The clipper lowers the peaks, so the level is measured again on the shaped samples.
        shapedPeak = std::max(shapedPeak, std::abs(v));
    }
    const float target = 32767.0f * std::pow(10.0f, std::min(peakDb, 0.0f) / 20.0f);
    const float g = target / shapedPeak;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const float v = std::clamp(mix[i] * g, -32767.0f, 32767.0f);
        // Halves round away from zero: -2.5 becomes -3.
        out[i] = int16_t(v < 0 ? -int(0.5f - v) : int(v + 0.5f));  // lround is a library call
    }
    return out;
}

}  // namespace cs::synth
