/*
 * Writes images to PNG files and reads them back with stb_image, a separate decoder, so the writer
 * is not checked against itself. Further cases check that writePng returns false for input or
 * paths it cannot use.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/render/PngWriter.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

using namespace cs;

namespace {

// A pattern that exercises every byte value and differs between rows, so the row filter and
// the compression both have work to do.
RgbaImage pattern(int w, int h) {
    RgbaImage img(w, h);
    for (size_t i = 0; i < img.pixels.size(); ++i)
        img.pixels[i] = uint8_t((i * 7 + (i / (size_t(w) * 4)) * 13) ^ (i >> 3));
    return img;
}

}  // namespace

TEST(PngWriterTest, ADecoderReadsBackEveryPixel) {
    // The sizes run from a single pixel to 1280x720, which is 3,686,400 bytes of pixel data.
    for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {17, 9}, {1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        RgbaImage img = pattern(w, h);
        std::string path = ::testing::TempDir() + "png_writer_test.png";
        ASSERT_TRUE(writePng(path, img));
        int rw = 0, rh = 0, channels = 0;
        // The 4 asks for RGBA output whatever the file holds; channels reports what was stored, so
        // the check on it below shows that alpha was written too.
        unsigned char* back = stbi_load(path.c_str(), &rw, &rh, &channels, 4);
        ASSERT_NE(back, nullptr) << stbi_failure_reason();
        EXPECT_EQ(rw, w);
        EXPECT_EQ(rh, h);
        EXPECT_EQ(channels, 4);
        EXPECT_TRUE(std::equal(img.pixels.begin(), img.pixels.end(), back));
        stbi_image_free(back);
        std::remove(path.c_str());
    }
}

TEST(PngWriterTest, RefusesWhatItCannotWrite) {
    EXPECT_FALSE(writePng(::testing::TempDir() + "empty.png", RgbaImage{}));
    RgbaImage truncated;
    truncated.width = 4;
    truncated.height = 4;
    // A 4x4 image needs 64 bytes, so trusting the size would read past the end of these ten.
    truncated.pixels.resize(10);  // fewer bytes than the size says
    EXPECT_FALSE(writePng(::testing::TempDir() + "short.png", truncated));
    EXPECT_FALSE(writePng(::testing::TempDir() + "no-such-dir/x.png", pattern(2, 2)));
}
