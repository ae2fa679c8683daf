/*
 * Checks synthesized instruments by measuring their output buffers: length, pitch, decay, and
 * where notes land in a loop or a phrase. Pitch is measured by counting zero crossings and
 * loudness by taking peaks over part of a buffer, so the tests do not depend on exact waveforms.
 */
#include "platform/audio/Instruments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace cs::synth {
namespace {

float peak(const Buffer& b, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < to && i < b.size(); ++i) p = std::max(p, std::abs(b[i]));
    return p;
}

TEST(InstrumentsTest, ANoteLastsItsHoldAndReleaseAtItsPitch) {
    Voice v;
    v.env = {.attack = 0.01f, .decay = 0.01f, .sustain = 1, .release = 0.1f};
    const Buffer b = tone(441, 1.0f, v);
    EXPECT_EQ(b.size(), size_t(sampleAt(1.1f)));
    int rises = 0;  // upward zero crossings while the note is held
    // A 441 Hz tone crosses zero upward once a cycle, so one held second gives 441 rises. The
    // tolerance of 1 covers a crossing at either end of the window.
    for (size_t i = 1; i < size_t(sampleAt(1.0f)); ++i) rises += b[i - 1] < 0 && b[i] >= 0;
    EXPECT_NEAR(rises, 441, 1);
    EXPECT_LT(std::abs(b.back()), 1e-3f);
}

TEST(InstrumentsTest, StruckSoundsDieAwayToSilence) {
    // Applies the per-sample factor for the whole ring time; the product should come to about
    // 0.001.
    float level = 1;
    const float step = ringStep(0.5f);
    for (std::ptrdiff_t i = 0; i < sampleAt(0.5f); ++i) level *= step;
    EXPECT_NEAR(level, 1e-3f, 1e-4f);  // -60 dB

    Noise noise;
    for (const Buffer& b :
         {kick(), snare(noise), hat(noise, 0.1f), rim(noise), clap(noise, 1000)}) {
        ASSERT_FALSE(b.empty());
        EXPECT_GT(peak(b, 0, b.size() / 4), 0.1f);
        EXPECT_LT(peak(b, b.size() - b.size() / 20, b.size()), 0.05f);
    }
    Buffer held(1000, 1.0f);
    fadeOut(held, 0.01f);
    EXPECT_EQ(held.front(), 1.0f);
    EXPECT_EQ(held.back(), 0.0f);
}

TEST(InstrumentsTest, ALoopCarriesTailsPastItsEndRoundToItsStart) {
    Loop loop(1000, 4);
    ASSERT_EQ(loop.buffer().size(), 4000u);
    // At 1000 samples a beat the note starts at sample 3500 and runs to 4500, which is 500 past
    // the end of the loop, so its tail fills samples 0 to 499.
    loop.add(3.5f, Buffer(1000, 0.5f));  // half a beat before the end, a beat long
    EXPECT_EQ(loop.buffer()[3600], 0.5f);
    EXPECT_EQ(loop.buffer()[200], 0.5f);   // wrapped round
    EXPECT_EQ(loop.buffer()[600], 0.0f);   // after the tail
    EXPECT_EQ(loop.buffer()[3400], 0.0f);  // before the note
}

TEST(InstrumentsTest, APhraseRunsNoteAfterNoteAndRestsTakeTime) {
    // The phrase starts at beat 2. The first note ends at 3, the rest (note 0) moves the time on
    // to 3.5 without yielding an entry, and the last note starts at 4. Four inputs therefore give
    // three notes.
    const auto notes = phrase(2, {{60, 1}, {0, 0.5f}, {64, 0.5f}, {67, 2}});
    ASSERT_EQ(notes.size(), 3u);
    const struct { float beat, note, beats; } want[] = {{2, 60, 1}, {3.5f, 64, 0.5f}, {4, 67, 2}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(notes[i].beat, want[i].beat) << i;
        EXPECT_EQ(notes[i].note, want[i].note) << i;
        EXPECT_EQ(notes[i].beats, want[i].beats) << i;
    }
}

}  // namespace
}  // namespace cs::synth
