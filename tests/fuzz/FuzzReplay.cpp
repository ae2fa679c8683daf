// Match recordings: the file reader on any bytes, and the frame reader on any data behind a
// header and checksum that hold (the checksum would stop the fuzzer short of it otherwise).
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/InputRecording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::vector<uint8_t> bytes(data, data + size);
    if (!cs::InputRecording::fromFile(bytes, "fuzz", error) && error.empty()) __builtin_trap();

    uLongf packedSize = compressBound(uLong(size));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, data, uLong(size), 1);
    packed.resize(packedSize);
    std::vector<uint8_t> file{'C', 'S', 'R', 'E', 'P', 'L', 'A', 'Y',
                              1,   0,   4,   0,   'f', 'u', 'z', 'z'};
    for (uint32_t v : {uint32_t(size), uint32_t(packed.size()),
                       uint32_t(crc32(0, packed.data(), uInt(packed.size())))})
        for (int i = 0; i < 4; ++i) file.push_back(uint8_t(v >> (8 * i)));
    file.insert(file.end(), packed.begin(), packed.end());
    auto r = cs::InputRecording::fromFile(file, "fuzz", error);
    if (!r && error.empty()) __builtin_trap();
    // A file that reads plays every one of its frames.
    if (r) {
        cs::InputRecording::Reader reader(*r);
        cs::RecordedFrame f;
        while (reader.next(f, error)) {
        }
        if (reader.index() != r->frameCount()) __builtin_trap();
    }
    return 0;
}
