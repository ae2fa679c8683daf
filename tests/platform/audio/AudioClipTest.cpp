/*
 * Checks clip storage and WAV writing from both ends: clips go into a library and come back by
 * name, and a written file is read back byte by byte. makeClip builds silent clips whose sample
 * count and rate alone fix their length. The little-endian readers decode the file without the
 * writer's help, so a byte-order slip in the writer cannot cancel itself out.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/AudioBackend.h"

namespace cs {
namespace {

std::shared_ptr<AudioClip> makeClip(std::string name, int rate, std::size_t count) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = rate;
    clip->samples.assign(count, 0);
    return clip;
}

// Starts at the highest byte and shifts down to the lowest, so bytes 44 AC 00 00 (hex) give 0xAC44
// = 44100. The uint8_t cast matters: where char is signed, a byte of 0x80 or more would
// sign-extend and spoil the upper bits.
uint32_t le32(const std::vector<char>& b, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(b[at + std::size_t(i)]);
    return v;
}
uint16_t le16(const std::vector<char>& b, std::size_t at) {
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

TEST(ClipLibraryTest, FindsByNameAndReplacesAClipOfTheSameName) {
    ClipLibrary library;
    EXPECT_FALSE(library.has("beep"));
    EXPECT_EQ(library.find("beep"), nullptr);

    library.add(makeClip("beep", 22050, 11025));
    ASSERT_TRUE(library.has("beep"));
    EXPECT_FLOAT_EQ(library.find("beep")->seconds(), 0.5f);

    // The second clip has another length, 441 / 44100 = 0.01 s, so the lookup shows which of the
    // two is stored.
    library.add(makeClip("beep", 44100, 441));
    EXPECT_FLOAT_EQ(library.find(std::string_view("beep"))->seconds(), 0.01f);
    EXPECT_EQ(library.names(), std::vector<std::string>{"beep"});
}

TEST(ClipLibraryTest, ABackendPlaysALibraryClipForItsLength) {
    AudioBackend backend;
    // 66150 samples at 44100 Hz last 1.5 s, which differs from the 1.0 s reported for an unknown
    // name. The library instance is shared, so it is cleared at the end to keep the probe out of
    // other tests.
    ClipLibrary::instance().add(makeClip("clip-length-probe", 44100, 44100 * 3 / 2));
    EXPECT_FLOAT_EQ(backend.clipLength("clip-length-probe"), 1.5f);
    EXPECT_FLOAT_EQ(backend.clipLength("no-such-clip"), 1.0f);
    ClipLibrary::instance().clear();
}

TEST(WavTest, WritesAMono16BitHeaderAndRoundTripsTheSamples) {
    AudioClip clip;
    clip.name = "ramp";
    clip.sampleRate = 22050;
    // Holds both 16-bit limits, and values whose two bytes differ, such as 256 (0x0100), so
    // swapped bytes would show.
    clip.samples = {0, 1, -1, 32767, -32768, 256, -257};
    const auto path = std::filesystem::path(testing::TempDir()) / "cs_wav_roundtrip.wav";
    ASSERT_TRUE(writeWav(clip, path));

    std::ifstream in(path, std::ios::binary);
    const std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
    const std::size_t count = clip.samples.size();
    // A 44-byte header and 14 bytes of samples make 58. This must be an ASSERT, since the fixed
    // offsets below would read past the end of a shorter file.
    ASSERT_EQ(b.size(), 44 + 2 * count);
    EXPECT_EQ(std::memcmp(&b[0], "RIFF", 4), 0);
    // The RIFF size leaves out the 8 bytes of its own tag and size field: 58 - 8 = 50.
    EXPECT_EQ(le32(b, 4), 36 + 2 * count);
    EXPECT_EQ(std::memcmp(&b[8], "WAVEfmt ", 8), 0);
    EXPECT_EQ(le32(b, 16), 16u);     // fmt chunk size
    EXPECT_EQ(le16(b, 20), 1);       // PCM
    EXPECT_EQ(le16(b, 22), 1);       // mono
    EXPECT_EQ(le32(b, 24), 22050u);  // sample rate
    EXPECT_EQ(le32(b, 28), 44100u);  // byte rate
    EXPECT_EQ(le16(b, 32), 2);       // block align
    EXPECT_EQ(le16(b, 34), 16);      // bits
    EXPECT_EQ(std::memcmp(&b[36], "data", 4), 0);
    ASSERT_EQ(le32(b, 40), 2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(int16_t(le16(b, 44 + 2 * i)), clip.samples[i]) << "sample " << i;
    }
    std::filesystem::remove(path);
}

TEST(WavTest, ReportsAPathItCannotWrite) {
    const auto clip = makeClip("x", 44100, 10);
    EXPECT_FALSE(
        writeWav(*clip, std::filesystem::path(testing::TempDir()) / "no-such-dir" / "x.wav"));
}

}  // namespace
}  // namespace cs
