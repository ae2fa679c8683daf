/*
 * Checks the synthesis building blocks numerically: pitch, oscillators, noise, envelope, filters,
 * mixing and conversion to 16-bit samples. Oscillators take a phase counted in cycles, which
 * advance moves on by frequency / sample rate for each sample. The filter and PCM tests use the
 * sine oscillator as their signal source, so a fault there can make those fail too.
 */
#include "platform/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace cs::synth {
namespace {

constexpr float kRate = 44100;

TEST(SynthTest, NoteNumbersFollowEqualTemperament) {
    // Note 69 is 440 Hz and 12 notes double the frequency, so note 60 is 440 * 2^(-9/12) =
    // 261.6256 Hz. The tolerance is scaled by the expected value, so it is equally strict for low
    // and high notes.
    const struct {
        float note, hz;
    } cases[] = {{69, 440}, {81, 880}, {57, 220}, {60, 261.6256f}, {70, 466.1638f}};
    for (const auto& c : cases) EXPECT_NEAR(noteHz(c.note), c.hz, c.hz * 1e-5f) << c.note;
}

TEST(SynthTest, OscillatorsTakeTheirShapeFromTheFractionOfThePhase) {
    const float dt = 1e-4f;  // far from the edges: the band limiting does not show
    // Only the fraction of the phase counts, so 3.25 and -0.75 must both match 0.25. The saw rises
    // as 2 * phase - 1: at 0.625 it is 0.25.
    const struct {
        float phase, sine, triangle, square, saw;
    } cases[] = {
        {0.125f, 0.7071068f, 0.5f, 1, -0.75f},
        {0.25f, 1, 1, 1, -0.5f},
        {0.625f, -0.7071068f, -0.5f, -1, 0.25f},
        {0.75f, -1, -1, -1, 0.5f},
        {3.25f, 1, 1, 1, -0.5f},
        {-0.75f, 1, 1, 1, -0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        EXPECT_NEAR(sine(c.phase), c.sine, 1e-5f);
        EXPECT_NEAR(triangle(c.phase), c.triangle, 1e-5f);
        EXPECT_NEAR(square(c.phase, dt), c.square, 1e-5f);
        EXPECT_NEAR(saw(c.phase, dt), c.saw, 1e-5f);
    }
    float worst = 0;
    // Compares sine with the standard library over one full cycle, which catches errors that lie
    // between the few phases in the table.
    for (int i = 0; i < 10000; ++i) {
        const float p = float(i) / 10000;
        worst = std::max(worst, std::abs(sine(p) - std::sin(2 * kPi * p)));
    }
    EXPECT_LT(worst, 1e-5f);
}

TEST(SynthTest, SquareAndSawRoundTheirEdges) {
    // A naive edge jumps by 2 between two samples; the rounded one spreads it over two.
    const float dt = 3000 / kRate;
    for (auto wave : {std::function<float(float)>([&](float p) { return square(p, dt); }),
                      std::function<float(float)>([&](float p) { return saw(p, dt); })}) {
        // Starting at 0.3 of a step keeps the first sample off the edge itself. Each step is about
        // 0.068 of a cycle, so 200 steps cross the edges many times at differing offsets.
        float phase = 0.3f * dt, prev = wave(phase), worst = 0;
        for (int i = 0; i < 200; ++i) {
            advance(phase, dt);
            const float v = wave(phase);
            worst = std::max(worst, std::abs(v - prev));
            prev = v;
        }
        EXPECT_LT(worst, 1.6f);
        // The lower bound shows that an edge is still there: a wave smoothed flat would pass the
        // upper bound alone.
        EXPECT_GT(worst, 0.5f);
    }
}

TEST(SynthTest, NoiseRepeatsForASeedAndStaysInRange) {
    // The pink source is a generator of its own, because drawing pink noise from a or b would move
    // that one on and break the comparison between them.
    Noise a(7), b(7), c(8), pink(7);
    bool differs = false;
    double sum = 0;
    float lo = 1, hi = -1, pinkPeak = 0;
    for (int i = 0; i < 100000; ++i) {
        const float w = a.white();
        EXPECT_EQ(w, b.white());
        differs |= w != c.white();
        lo = std::min(lo, w);
        hi = std::max(hi, w);
        sum += w;
        pinkPeak = std::max(pinkPeak, std::abs(pink.pink()));
    }
    EXPECT_TRUE(differs);
    EXPECT_GE(lo, -1.0f);
    EXPECT_LT(hi, 1.0f);
    // The extremes must come close to both limits, so noise that stays in range merely by being
    // too quiet fails.
    EXPECT_LT(lo, -0.999f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_NEAR(sum / 100000, 0.0, 0.01);
    EXPECT_GT(pinkPeak, 0.3f);
    EXPECT_LT(pinkPeak, 1.2f);
}

TEST(SynthTest, EnvelopeRunsAttackDecaySustainRelease) {
    const Adsr env{0.1f, 0.2f, 0.5f, 0.4f};
    // Halfway through the decay, at 0.2 s, the level is 1 - 0.5 * 0.5 = 0.75. A note held for 1 s
    // is halfway through its release at 1.2 s, at 0.25. In the last case the note is let go at
    // 0.05 s with the level at 0.5, and 0.2 s of the 0.4 s release halves that to 0.25.
    const struct {
        float t, held, level;
    } cases[] = {
        {-0.1f, 1, 0},         {0, 1, 0},       {0.05f, 1, 0.5f}, {0.1f, 1, 1},
        {0.2f, 1, 0.75f},      {0.6f, 1, 0.5f}, {1.2f, 1, 0.25f}, {1.4f, 1, 0},
        {0.25f, 0.05f, 0.25f},  // released mid-attack: falls from where it had got to
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(env.at(c.t, c.held), c.level, 1e-5f) << "t " << c.t << " held " << c.held;
    }
    EXPECT_FLOAT_EQ(env.length(1), 1.4f);
    EXPECT_NEAR(decayTo60dB(0.5f, 0.5f), 0.001f, 1e-6f);
}

// Steady-state gain of a filter for a sine at `hz`.
float gainAt(std::function<float(float)> filter, float hz) {
    float phase = 0, peak = 0;
    for (int i = 0; i < int(kRate) / 2; ++i) {
        const float y = filter(sine(advance(phase, hz / kRate)));
        // Only the second half of the run is measured, so that the filter's response to the sudden
        // start has died away by then.
        if (i > int(kRate) / 4) peak = std::max(peak, std::abs(y));
    }
    return peak;
}

TEST(SynthTest, FiltersPassAndStopWhereTheyShould) {
    using Make = std::function<std::function<float(float)>()>;
    // The inner lambda is mutable and owns a copy of the filter, because processing changes the
    // filter's state. Each call of the maker copies f afresh, so no measurement inherits the state
    // left by another.
    auto biquad = [](Biquad f) -> Make {
        return [f] { return [g = f](float x) mutable { return g.process(x); }; };
    };
    const Make onePoleLow = [] {
        return [f = OnePole::lowPass(kRate, 1000)](float x) mutable { return f.lowPass(x); };
    };
    const Make onePoleHigh = [] {
        return [f = OnePole::lowPass(kRate, 1000)](float x) mutable { return f.highPass(x); };
    };
    // At its 1000 Hz cutoff the biquad low-pass passes about 0.707 of the input (-3 dB). A decade
    // beyond the cutoff, the two-pole filters leave about a hundredth and the one-pole filters
    // about a tenth, hence the wider bounds for the latter.
    const struct {
        const char* name;
        Make make;
        float hz, lo, hi;
    } cases[] = {
        {"low-pass", biquad(Biquad::lowPass(kRate, 1000)), 100, 0.98f, 1.02f},
        {"low-pass", biquad(Biquad::lowPass(kRate, 1000)), 1000, 0.69f, 0.73f},
        {"low-pass", biquad(Biquad::lowPass(kRate, 1000)), 10000, 0, 0.015f},
        {"high-pass", biquad(Biquad::highPass(kRate, 1000)), 100, 0, 0.015f},
        {"high-pass", biquad(Biquad::highPass(kRate, 1000)), 10000, 0.98f, 1.02f},
        {"band-pass", biquad(Biquad::bandPass(kRate, 1000, 2)), 1000, 0.98f, 1.02f},
        {"band-pass", biquad(Biquad::bandPass(kRate, 1000, 2)), 200, 0, 0.12f},
        {"band-pass", biquad(Biquad::bandPass(kRate, 1000, 2)), 5000, 0, 0.12f},
        {"one-pole low", onePoleLow, 100, 0.97f, 1.01f},
        {"one-pole low", onePoleLow, 10000, 0, 0.15f},
        {"one-pole high", onePoleHigh, 100, 0, 0.15f},
        {"one-pole high", onePoleHigh, 10000, 0.9f, 1.01f},
    };
    for (const auto& c : cases) {
        const float g = gainAt(c.make(), c.hz);
        EXPECT_GE(g, c.lo) << c.name << " at " << c.hz;
        EXPECT_LE(g, c.hi) << c.name << " at " << c.hz;
    }
}

TEST(SynthTest, MixWrapsRoundALoopOrDropsTheOverflow) {
    const Buffer src = {1, 2, 3};
    Buffer loop(4, 0), once(4, 0);
    // Gain 2 turns the source into 2, 4, 6, placed from index 2. The 6 falls on index 4, which
    // wraps to index 0 in the loop and is dropped in the other buffer.
    mix(loop, src, 2, 2, true);
    mix(once, src, 2, 2, false);
    EXPECT_EQ(loop, (Buffer{6, 0, 2, 4}));
    EXPECT_EQ(once, (Buffer{0, 0, 2, 4}));
    Buffer early(4, 0);
    // With a start of -1 the first source sample lies before the buffer and is dropped, so 2 and 3
    // land on indices 0 and 1.
    mix(early, src, -1, 1, false);
    EXPECT_EQ(early, (Buffer{2, 3, 0, 0}));
    // The second mix adds to what is there. With wrapping, index -1 becomes 3, so the 1 dropped
    // before now appears at the end.
    mix(early, src, -1, 1, true);
    EXPECT_EQ(early, (Buffer{4, 6, 0, 1}));
    Buffer tiny(2, 0);
    // The samples land on indices 1, 0 and 1 in turn, so index 1 collects 1 + 3 = 4.
    mix(tiny, src, 1, 1, true);  // longer than the loop: round more than once
    EXPECT_EQ(tiny, (Buffer{2, 4}));
}

TEST(SynthTest, PcmPeaksAtTheTargetAndDriveSqueezesWithoutClipping) {
    Buffer loud(4410);
    float phase = 0;
    // The peak of 3 is well above full scale, so toPcm has to scale it down rather than cut it
    // off.
    for (auto& v : loud) v = 3 * sine(advance(phase, 440 / kRate));
    const auto rms = [](const std::vector<int16_t>& s) {
        double sum = 0;
        for (int16_t v : s) sum += double(v) * v;
        return std::sqrt(sum / double(s.size()));
    };
    const auto peak = [](const std::vector<int16_t>& s) {
        int p = 0;
        for (int16_t v : s) p = std::max(p, std::abs(int(v)));
        return p;
    };
    const auto clean = toPcm(loud);
    const auto squeezed = toPcm(loud, -1, 3);
    // 32767 * 10^(-1/20) is about 29204; for -6 dB the same sum gives about 16423.
    EXPECT_NEAR(peak(clean), 29204, 2);  // -1 dBFS
    EXPECT_NEAR(peak(squeezed), 29204, 2);
    EXPECT_NEAR(rms(clean), 29204 / std::sqrt(2.0), 100);
    // Both signals have the same peak, so a higher RMS can come only from drive flattening the
    // wave.
    EXPECT_GT(rms(squeezed), rms(clean) * 1.1);
    EXPECT_NEAR(peak(toPcm(loud, -6)), 16423, 2);

    // Silence has no peak to scale by, yet it must come out as plain zeros.
    const auto quiet = toPcm(Buffer(100, 0));
    EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](int16_t v) { return v == 0; }));

    EXPECT_FLOAT_EQ(softClip(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(softClip(-0.5f), -0.5f);
    float prev = 0;
    // Steps up in ratios of 1.1 to show that the curve keeps rising and stays below 1. At 100 the
    // test allows exactly 1, where float rounding may reach the limit.
    for (float x = 0.01f; x < 3; x *= 1.1f) {
        EXPECT_GT(softClip(x), prev);
        EXPECT_LT(softClip(x), 1);
        prev = softClip(x);
    }
    EXPECT_LE(softClip(100), 1);
    EXPECT_GE(softClip(-100), -1);
}

}  // namespace
}  // namespace cs::synth
