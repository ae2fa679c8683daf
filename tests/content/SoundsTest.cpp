/*
 * Checks the game's sounds as numbers: length, loudness, peaks, spectrum, loop joints and the sum
 * of clips that can play together. Tests of the sound itself read one shared library through
 * samplesOf, while those about registering, background making or lengths known in advance fill a
 * library of their own, since a clip already made would hide what they look for. The helpers rms,
 * spectrum and levelDb turn samples into figures that are compared with fixed limits or with
 * another clip.
 */
#include "content/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "platform/audio/AudioClip.h"

namespace cs::content {
namespace {

using Samples = std::vector<int16_t>;

// Made once for the whole run: every test reads the same clips.
const ClipLibrary& clips() {
    static const auto library = [] {
        auto lib = std::make_unique<ClipLibrary>();
        registerGameClips(*lib);
        return lib;
    }();
    return *library;
}

// Throws for an unknown name, since a reference cannot be null. The reference outlasts the local
// clip because the library keeps a made clip and hands out the same one again.
const Samples& samplesOf(std::string_view name) {
    const auto clip = clips().find(name);
    if (!clip) throw std::runtime_error("missing clip " + std::string(name));
    return clip->samples;
}

// Root mean square over the half-open range [from, to), with to cut down to the clip's length; an
// empty range gives 0 instead of dividing by zero. Samples 3 and -4 give sqrt(25 / 2), about 3.5.
double rms(const Samples& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// Power per band of a Hann-windowed spectrum averaged over frames of `frame` samples.
std::vector<double> spectrum(const Samples& s, std::size_t frame) {
    std::vector<double> power(frame / 2, 0);
    std::vector<double> x(frame);
    // Frames do not overlap, and a tail shorter than a frame is left out: 22050 samples make 43
    // frames of 512 with 34 over. The powers are added up without a division, so they serve for
    // ratios between bands, not as absolute levels.
    for (std::size_t at = 0; at + frame <= s.size(); at += frame) {
        for (std::size_t i = 0; i < frame; ++i) {
            // The window falls towards zero at both ends of the frame, which keeps a strong tone
            // from leaking into far bands. That matters for the 1000 to 1 ratio asked of the
            // whistle.
            const double hann =
                0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(frame));
            x[i] = s[at + i] * hann;
        }
        // Band 0, the constant offset, is skipped and stays 0.
        for (std::size_t k = 1; k < frame / 2; ++k) {
            // Goertzel for bin k.
            const double c = 2 * std::cos(2 * std::numbers::pi * double(k) / double(frame));
            double s1 = 0, s2 = 0;
            for (double v : x) {
                const double s0 = v + c * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            power[k] += s1 * s1 + s2 * s2 - c * s1 * s2;
        }
    }
    return power;
}

TEST(SoundsTest, EveryClipIsAudibleSensiblyLongAndNeverClipsHard) {
    const struct {
        std::string_view name;
        float minSeconds, maxSeconds;
        bool loop;
    } cases[] = {
        {"menu-music", 8, 16, true},      {"gameplay-music", 8, 16, true},
        {"click", 0.02f, 0.15f, false},   {"level-complete", 1, 2.5f, false},
        {"level-failed", 1, 2.5f, false}, {"reward-claimed", 1, 2.5f, false},
        {"crowd-cheer", 1.5f, 5, false},  {"whistle", 0.5f, 0.75f, false},
        {"tick", 0.02f, 0.06f, false},    {"boost", 0.8f, 1.5f, false},
    };
    ASSERT_EQ(std::size(cases), kGameClips.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        ASSERT_NE(std::find(kGameClips.begin(), kGameClips.end(), c.name), kGameClips.end());
        const auto clip = clips().find(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, c.name);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_GE(clip->seconds(), c.minSeconds);
        EXPECT_LE(clip->seconds(), c.maxSeconds);

        const Samples& s = clip->samples;
        EXPECT_GT(rms(s), 1000);  // louder than -30 dBFS
        int peak = 0, run = 0, longestRun = 0;
        for (int16_t v : s) {
            peak = std::max(peak, std::abs(int(v)));
            run = std::abs(int(v)) >= 32000 ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
        EXPECT_GE(peak, 26000);  // normalised to about -1 dBFS...
        EXPECT_LE(peak, 30000);
        EXPECT_EQ(longestRun, 0);  // ...so nothing sits at full scale
        // A loop's ends meet each other instead of silence, so they may lie away from zero;
        // MusicLoopsJoinWithoutAClick checks them.
        if (!c.loop) {
            EXPECT_LE(std::abs(int(s.front())), 64) << "starts with a click";
            EXPECT_LE(std::abs(int(s.back())), 64) << "ends with a click";
        }
    }
}

TEST(SoundsTest, MakingTheClipsAgainGivesTheSameSamples) {
    ClipLibrary again;
    registerGameClips(again);
    for (auto name : kGameClips) {
        ASSERT_TRUE(again.has(name)) << name;
        EXPECT_TRUE(again.find(name)->samples == samplesOf(name)) << name;
    }
}

// Clips are made when first played; the length a silent run reports must be the made one.
TEST(SoundsTest, AClipKnowsItsLengthBeforeItIsMade) {
    ClipLibrary library;
    registerGameClips(library);
    for (auto name : kGameClips) {
        auto before = library.seconds(name);
        ASSERT_TRUE(before.has_value()) << name;
        EXPECT_EQ(*before, library.find(name)->seconds()) << name;
        EXPECT_EQ(library.seconds(name), before) << name;
    }
    EXPECT_FALSE(library.seconds("no-such-clip").has_value());
}

TEST(SoundsTest, ClipsMadeOnTheWorkerAreTheSame) {
    ClipLibrary library;
    registerGameClips(library);
    library.makeInBackground();
    library.makeInBackground();  // a second call finds nothing left to start
    // No wait comes first, so find has to return a finished clip even while the worker is still
    // busy.
    for (auto name : kGameClips)
        EXPECT_TRUE(library.find(name)->samples == samplesOf(name)) << name;
}

TEST(SoundsTest, RegisteringAgainKeepsTheClipsAlreadyThere) {
    ClipLibrary library;
    // Added first under a game clip's name; finding this same pointer after registering shows that
    // it was not replaced.
    auto own = std::make_shared<AudioClip>();
    own->name = "click";
    own->samples = {1, 2, 3};
    library.add(own);
    registerGameClips(library);
    EXPECT_EQ(library.find("click"), own);
    const auto music = library.find("menu-music");
    registerGameClips(library);
    EXPECT_EQ(library.find("menu-music"), music);
    EXPECT_EQ(library.names().size(), kGameClips.size());

    registerGameClips();
    for (auto name : kGameClips) EXPECT_TRUE(ClipLibrary::instance().has(name)) << name;
}

TEST(SoundsTest, MusicLoopsJoinWithoutAClick) {
    for (auto name : {"menu-music", "gameplay-music"}) {
        SCOPED_TRACE(name);
        const Samples& s = samplesOf(name);
        const long n = long(s.size());
        std::vector<int> steps;
        for (long i = 1; i < n; ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        // About 1% of the steps reach or exceed this one: in an 8 s loop of 352800 samples it is
        // entry 349271 of 352799. Judging the joint by the clip's own steps lets the limit follow
        // how rough the music is.
        const int p99 = steps[steps.size() * 99 / 100];
        const int p999 = steps[steps.size() * 999 / 1000];

        // The step from the last sample to the first is an ordinary one...
        const int joint = std::abs(s.front() - s.back());
        EXPECT_LE(joint, 1000);
        EXPECT_LE(joint, p99);
        // ...and so is every step within a few milliseconds either side.
        const auto at = [&](long i) { return int(s[std::size_t((i + n) % n)]); };
        int roughest = 0;
        // These are 256 steps, about 2.9 ms on each side, with the joint itself at i = -1. The
        // largest of so many tends to be rougher than a single step, hence p999 and not p99.
        for (long i = -128; i < 128; ++i)
            roughest = std::max(roughest, std::abs(at(i + 1) - at(i)));
        EXPECT_LE(roughest, p999);
    }
}

TEST(SoundsTest, WhistleSitsAroundThreeKilohertz) {
    const Samples& s = samplesOf("whistle");
    const std::size_t frame = 512;  // bands of 44100 / 512 = 86 Hz
    const auto power = spectrum(s, frame);
    const auto band = [&](double lo, double hi) {
        double sum = 0;
        for (std::size_t k = 0; k < power.size(); ++k) {
            const double hz = double(k) * 44100 / double(frame);
            if (hz >= lo && hz < hi) sum += power[k];
        }
        return sum;
    };
    const double total = band(0, 22050);
    EXPECT_GT(band(2500, 3500) / total, 0.9);
    // Reads the nearest band: 3000 Hz is 34.8 bands up and reads band 35, 500 Hz is 5.8 and reads
    // band 6.
    const auto bin = [&](double hz) { return power[std::size_t(std::lround(hz * frame / 44100))]; };
    EXPECT_GT(bin(3000), 1000 * bin(500));
}

TEST(SoundsTest, CrowdSwellsThenFades) {
    const Samples& s = samplesOf("crowd-cheer");
    const auto second = [&](float t) { return std::size_t(t * 44100); };
    const double start = rms(s, 0, second(0.15f));
    const double middle = rms(s, second(0.7f), second(1.3f));
    const double end = rms(s, second(2.6f), s.size());
    EXPECT_GT(middle, 3 * start);
    EXPECT_GT(middle, 3 * end);
}

TEST(SoundsTest, TickIsOverAlmostAtOnce) {
    const Samples& s = samplesOf("tick");
    // The square of the rms times the sample count is energy, so the tail's share can be held
    // under 2% of the whole.
    const double whole = rms(s), tail = rms(s, s.size() / 2);
    // Almost all the energy is in the first half of its 40 ms.
    EXPECT_LT(tail * tail * double(s.size() - s.size() / 2),
              0.02 * whole * whole * double(s.size()));
}

}  // namespace
// Loudness as mixed: rms times the clip's level, in decibels relative to full scale. An rms of
// 3276.7 gives -20 dB at level 1 and about -26 dB at level 0.5.
double levelDb(std::string_view name) {
    return 20 * std::log10(rms(samplesOf(name)) * clips().find(name)->level / 32767.0);
}

// The mixer adds channels at their levels and clips the sum. The worst moments: a goal
// (cheer, whistle, a click) over the music wherever the loop is, and an outcome sting over a
// late cheer. No sample of any of them may reach full scale.
TEST(SoundsTest, WhatCanSoundAtOnceNeverClips) {
    struct Moment {
        std::string_view bed;                    // looped or long, heard from every offset
        std::vector<std::string_view> together;  // starting at once
    };
    const Moment moments[] = {
        {"menu-music", {"click", "reward-claimed"}},
        {"gameplay-music", {"crowd-cheer", "whistle", "click", "tick"}},
        {"gameplay-music", {"boost", "crowd-cheer", "tick"}},
        {"level-complete", {"crowd-cheer", "click", "tick"}},
        {"level-failed", {"crowd-cheer", "click", "tick"}},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(std::string(m.bed));
        const Samples& bed = samplesOf(m.bed);
        const float bedLevel = clips().find(m.bed)->level;
        size_t longest = 0;
        for (auto name : m.together) longest = std::max(longest, samplesOf(name).size());
        int clipped = 0;
        // Start points lie a quarter of a second apart, 32 of them for 8 s of bed; from each, the
        // loop below goes sample by sample.
        for (size_t offset = 0; offset < bed.size(); offset += 44100 / 4) {
            for (size_t i = 0; i < longest; ++i) {
                // The bed wraps round, an outcome sting too, while the clips on top stop at their
                // own ends.
                double sum = bed[(offset + i) % bed.size()] * double(bedLevel);
                for (auto name : m.together) {
                    const Samples& s = samplesOf(name);
                    if (i < s.size()) sum += s[i] * double(clips().find(name)->level);
                }
                // Reaching 32767 already counts, so a passing sum stays below full scale.
                clipped += std::abs(sum) >= 32767;
            }
        }
        EXPECT_EQ(clipped, 0);
    }
}

TEST(SoundsTest, TheWhistleAndTheCrowdSitNearTheMusicAndClicksUnderIt) {
    const double music = levelDb("gameplay-music");
    // In amplitude 3 dB is a factor of about 1.4, and the 4 dB used below puts the clicks under
    // about 0.63 of the music.
    EXPECT_NEAR(levelDb("whistle"), music, 3);
    EXPECT_NEAR(levelDb("crowd-cheer"), music, 3);
    for (auto quiet : {"click", "tick"}) EXPECT_LT(levelDb(quiet), music - 4) << quiet;
    EXPECT_LT(levelDb("click"), levelDb("menu-music") - 4);
}

}  // namespace cs::content
