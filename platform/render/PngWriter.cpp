#include "platform/render/PngWriter.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace cs {
namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// A PNG chunk: length, type, data and the CRC of type and data.
void chunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
    put32(out, uint32_t(size));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
    put32(out, uint32_t(crc));
}

}  // namespace

// Every row uses the Up filter and zlib its fastest level: a screenshot is written while the
// game waits, and this is several times quicker than searching filters and deflating harder,
// for files about a third larger.
bool writePng(const std::string& path, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    const size_t stride = size_t(image.width) * 4;
    if (image.pixels.size() < stride * size_t(image.height)) return false;
    std::vector<uint8_t> rows((stride + 1) * size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        uint8_t* out = &rows[(stride + 1) * size_t(y)];
        const uint8_t* row = &image.pixels[stride * size_t(y)];
        out[0] = y == 0 ? 0 : 2;  // none on the first row, Up after
        if (y == 0) {
            std::copy(row, row + stride, out + 1);
        } else {
            const uint8_t* above = row - stride;
            for (size_t i = 0; i < stride; ++i) out[1 + i] = uint8_t(row[i] - above[i]);
        }
    }
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), Z_BEST_SPEED) !=
        Z_OK)
        return false;

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    put32(header, uint32_t(image.width));
    put32(header, uint32_t(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no interlace
    chunk(file, "IHDR", header.data(), header.size());
    chunk(file, "IDAT", packed.data(), packedSize);
    chunk(file, "IEND", nullptr, 0);

    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) return false;
    return std::fwrite(file.data(), 1, file.size(), f.get()) == file.size() &&
           std::fflush(f.get()) == 0;
}

}  // namespace cs
