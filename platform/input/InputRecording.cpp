/*
 * Packs the input of a scene, frame by frame, into a compact byte stream, and turns that stream
 * into a file and back. append writes only what differs from the frame before and counts unchanged
 * frames as idle runs; toFile puts the start state in front, compresses the whole and adds a
 * checked header. fromFile undoes this and reads every frame once through a Reader before
 * returning. Writer and Reader each build the same state (name table, axis bits, last frame time)
 * in stream order, so a change to one side needs the matching change in the other.
 */
#include "platform/input/InputRecording.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace cs {
namespace {

constexpr char kMagic[8] = {'C', 'S', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Bounds a file's claims are checked against before anything is allocated for them.
constexpr size_t kMaxIdentity = 1024;
constexpr size_t kMaxString = 4096;
// 64 MiB, checked against the unpacked size the header claims before that buffer is allocated.
constexpr uint32_t kMaxPayload = 64u << 20;
constexpr uint32_t kMaxPrefs = 100000;
constexpr uint32_t kMaxFrames = 10'000'000;  // over 46 hours at 60 fps
// Caps the reader's name table, and also the number of axes, keys or events one frame may list.
constexpr size_t kMaxNames = 4096;

// Bits of the byte that opens a frame, telling which parts follow. A zero byte is no frame of its
// own but opens an idle run, so a frame with something to store has at least one bit set. The
// values are part of the file format.
enum FrameFlag : uint8_t { kDt = 1, kAxes = 2, kKeys = 4, kEvents = 8, kScale = 16 };
enum DtTag : uint8_t { kRawDt = 0, kMicrosDt = 1 };

// ---- writing, little-endian
void putU8(std::vector<uint8_t>& o, uint8_t v) {
    o.push_back(v);
}
template <class T>
void putLe(std::vector<uint8_t>& o, T v) {
    for (size_t i = 0; i < sizeof(T); ++i) o.push_back(uint8_t(uint64_t(v) >> (8 * i)));
}
// Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes AC 02, and
// values below 128 take one byte.
void putVarint(std::vector<uint8_t>& o, uint64_t v) {
    while (v >= 0x80) {
        o.push_back(uint8_t(v) | 0x80);
        v >>= 7;
    }
    o.push_back(uint8_t(v));
}
void putString(std::vector<uint8_t>& o, std::string_view s) {
    putVarint(o, s.size());
    o.insert(o.end(), s.begin(), s.end());
}
// Maps small values of either sign to small unsigned ones (0, -1, 1, -2 become 0, 1, 2, 3), so
// that a slight drop in frame time stays a short varint instead of ten bytes.
uint64_t zigzag(int64_t v) {
    return (uint64_t(v) << 1) ^ uint64_t(v >> 63);
}
int64_t unzigzag(uint64_t v) {
    return int64_t(v >> 1) ^ -int64_t(v & 1);
}

// ---- reading: every read checks the bytes are there; the first failure sticks.
struct Bytes {
    const uint8_t* p;
    size_t size, pos = 0;
    bool ok = true;

    // Compares with the bytes left rather than adding n to pos, which could overflow for a huge n.
    // It relies on pos never passing size.
    bool has(size_t n) {
        if (!ok || size - pos < n) ok = false;
        return ok;
    }
    // After a failure the reads give zero and do not move, so a caller can read several fields in
    // a row and test ok once, before using them.
    uint8_t u8() { return has(1) ? p[pos++] : 0; }
    template <class T>
    T le() {
        if (!has(sizeof(T))) return 0;
        uint64_t v = 0;
        for (size_t i = 0; i < sizeof(T); ++i) v |= uint64_t(p[pos++]) << (8 * i);
        return T(v);
    }
    uint64_t varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = u8();
            if (!ok) return 0;
            v |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;  // longer than any 64-bit value
        return 0;
    }
    // The length is held against the limit while still 64 bits wide and against the bytes left
    // before the string is built, so a false length allocates nothing.
    std::string string(size_t limit = kMaxString) {
        uint64_t n = varint();
        if (n > limit || !has(size_t(n))) {
            ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p + pos), size_t(n));
        pos += size_t(n);
        return s;
    }
    double f64() { return std::bit_cast<double>(le<uint64_t>()); }
    float f32() { return std::bit_cast<float>(le<uint32_t>()); }
};

// Tells whether a frame time survives being stored as whole microseconds. The division is the one
// the reader does, so equality here means the replay gets the identical double: 0.016667 passes as
// 16667, while 1.0 / 60 rounds to the same 16667, comes back different and must be stored raw.
bool exactMicros(double dt, int64_t& micros) {
    if (!(dt >= 0 && dt < 1e6)) return false;
    micros = std::llround(dt * 1e6);
    return double(micros) / 1e6 == dt;
}

// Held is 1, down is 2 and up is 4, so a key just pressed and held gives 3 and the largest valid
// byte is 7, the limit readFrame checks.
uint8_t keyByte(Input::KeyFlags k) {
    return uint8_t(k.held | k.down << 1 | k.up << 2);
}

}  // namespace

// Names share one table for axes, keys and button paths. The first use writes the next free index
// and then the text; later uses write the index alone. The reader numbers names by their order in
// the stream, so a name must enter the table only at the moment it is written.
void InputRecording::writeName(const std::string& name) {
    auto [it, added] = names_.try_emplace(name, uint32_t(names_.size()));
    putVarint(data_, it->second);
    if (added) putString(data_, name);  // the next free index introduces its name
}

// Writes a zero byte and the run length, but leaves idle_ as it is: append resets it itself, while
// toFile needs it unchanged.
void InputRecording::flushIdle(std::vector<uint8_t>& out) const {
    if (idle_ == 0) return;
    putU8(out, 0);
    putVarint(out, idle_);
}

// First collects the differences from the last recorded state, then writes them in the order
// readFrame expects: time, scale, axes, keys, events. The last state is updated only for what is
// written, which keeps it equal to what the reader will have rebuilt.
void InputRecording::append(const RecordedFrame& f) {
    uint8_t flags = 0;
    if (f.realDt != lastDt_) flags |= kDt;
    if (std::bit_cast<uint32_t>(f.timeScale) != std::bit_cast<uint32_t>(lastScale_))
        flags |= kScale;
    // Known axes already have an index; new ones get theirs only when written, so they are kept
    // apart and go last.
    std::vector<std::pair<uint32_t, uint32_t>> axes;  // name, value bits
    std::vector<std::pair<const std::string*, float>> newAxes;
    for (const auto& [name, value] : f.axes) {
        uint32_t bits = std::bit_cast<uint32_t>(value);
        auto n = names_.find(name);
        if (n == names_.end()) {
            // An axis not yet named counts as zero in the replay, so it stays out of the stream
            // until it first moves.
            if (bits != 0) newAxes.emplace_back(&name, value);
            continue;
        }
        auto last = axisBits_.find(n->second);
        // The name may be in the table only as a key or a button path; with no axis value stored
        // yet, the last bits count as zero.
        if ((last == axisBits_.end() ? 0u : last->second) != bits)
            axes.emplace_back(n->second, bits);
    }
    std::vector<std::pair<const std::string*, Input::KeyFlags>> keys;
    for (const auto& [name, k] : f.keys) {
        auto n = names_.find(name);
        Input::KeyFlags last = n == names_.end() ? Input::KeyFlags{} : keys_[n->second];
        if (!(last == k)) keys.emplace_back(&name, k);
    }
    if (!axes.empty() || !newAxes.empty()) flags |= kAxes;
    if (!keys.empty()) flags |= kKeys;
    if (!f.events.empty()) flags |= kEvents;
    // Idle frames count too: the total has to cover the runs as well as the frames written out.
    frames_++;
    if (flags == 0) {
        idle_++;
        return;
    }
    // The waiting idle run came before this frame, so it must enter the stream before the flags
    // byte.
    flushIdle(data_);
    idle_ = 0;

    putU8(data_, flags);
    if (flags & kDt) {
        int64_t micros = 0;
        // Times go as the difference from the last time stored in microseconds: 16650 after 16667
        // is -17, which zigzags to 33 and fits one byte. A raw time leaves lastMicros_ alone, and
        // the reader does the same with its own sum.
        if (exactMicros(f.realDt, micros)) {
            putU8(data_, kMicrosDt);
            putVarint(data_, zigzag(micros - lastMicros_));
            lastMicros_ = micros;
        } else {
            putU8(data_, kRawDt);
            putLe(data_, std::bit_cast<uint64_t>(f.realDt));
        }
        lastDt_ = f.realDt;
    }
    if (flags & kScale) {
        putLe(data_, std::bit_cast<uint32_t>(f.timeScale));
        lastScale_ = f.timeScale;
    }
    if (flags & kAxes) {
        putVarint(data_, axes.size() + newAxes.size());
        // Each value goes as its bits XOR the last ones: a slowly moving stick leaves the high
        // bytes zero, which the compression then takes nearly for free.
        auto put = [&](uint32_t index, uint32_t bits) {
            // Going from 0.5 (3F000000) to 0.75 (3F400000) stores 00400000; the reader XORs that
            // onto its own last bits to get the new value.
            uint32_t& last = axisBits_[index];
            putLe(data_, bits ^ last);
            last = bits;
        };
        for (auto [index, bits] : axes) {
            putVarint(data_, index);
            put(index, bits);
        }
        for (auto [name, value] : newAxes) {
            writeName(*name);
            put(names_.at(*name), std::bit_cast<uint32_t>(value));
        }
    }
    if (flags & kKeys) {
        putVarint(data_, keys.size());
        for (auto [name, k] : keys) {
            // Must come before the lookup below, which throws for a name not yet in the table.
            writeName(*name);
            keys_[names_.at(*name)] = k;
            putU8(data_, keyByte(k));
        }
    }
    if (flags & kEvents) {
        putVarint(data_, f.events.size());
        for (const RecordedEvent& e : f.events) {
            putU8(data_, uint8_t(e.kind));
            if (e.kind == RecordedEvent::Kind::Focus || e.kind == RecordedEvent::Kind::Network ||
                e.kind == RecordedEvent::Kind::Suspended) {
                putU8(data_, e.focused);
            } else {
                writeName(e.button);
                putVarint(data_, e.occurrence);
            }
        }
    }
}

// Builds the payload (start state, saved preferences, frame count, frame stream), then the file:
// magic, version, build identity, both sizes, checksum, compressed payload. The recording itself
// is not changed, so it can go on growing afterwards.
std::vector<uint8_t> InputRecording::toFile(std::string_view buildIdentity) const {
    std::vector<uint8_t> payload;
    const RecordingStart& s = start_;
    putLe(payload, s.seed);
    putLe(payload, uint32_t(s.fps));
    putLe(payload, uint32_t(s.scene));
    putU8(payload, s.focused);
    putU8(payload, s.network);
    for (uint32_t r : s.random) putLe(payload, r);
    putLe(payload, s.clock.frame);
    putLe(payload, std::bit_cast<uint64_t>(s.clock.time));
    putLe(payload, std::bit_cast<uint64_t>(s.clock.unscaledTime));
    putLe(payload, std::bit_cast<uint64_t>(s.clock.accumulator));
    putLe(payload, std::bit_cast<uint32_t>(s.clock.timeScale));
    putLe(payload, uint32_t(s.prefs.size()));
    for (const auto& [key, value] : s.prefs) {
        // The variant's index serves as the type tag. fromFile takes 0 as int32_t, 1 as float and
        // 2 as string, so the order of the alternatives is part of the format.
        putU8(payload, uint8_t(value.index()));
        putString(payload, key);
        if (auto* i = std::get_if<int32_t>(&value))
            putLe(payload, uint32_t(*i));
        else if (auto* f = std::get_if<float>(&value))
            putLe(payload, std::bit_cast<uint32_t>(*f));
        else
            putString(payload, std::get<std::string>(value));
    }
    putLe(payload, frames_);
    payload.insert(payload.end(), data_.begin(), data_.end());
    // Adds the idle run still being counted to the copy only; without it the stream would hold
    // fewer frames than the count says.
    flushIdle(payload);

    // compressBound gives the worst-case size for the buffer; compress2 then sets packedSize to
    // the bytes really used, and the resize trims the rest.
    uLongf packedSize = compressBound(uLong(payload.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, payload.data(), uLong(payload.size()), 9);
    packed.resize(packedSize);

    std::vector<uint8_t> file(std::begin(kMagic), std::end(kMagic));
    putLe(file, kFormatVersion);
    std::string_view id = buildIdentity.substr(0, kMaxIdentity);
    putLe(file, uint16_t(id.size()));
    file.insert(file.end(), id.begin(), id.end());
    putLe(file, uint32_t(payload.size()));
    putLe(file, uint32_t(packed.size()));
    putLe(file, uint32_t(crc32(0, packed.data(), uInt(packed.size()))));
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
}

// Checks run from the outside in, each before the step that depends on it: magic, version,
// identity, sizes, checksum, unpacking, start state, frames. A refusal returns nullopt with the
// reason in error.
std::optional<InputRecording> InputRecording::fromFile(const std::vector<uint8_t>& file,
                                                       std::string_view buildIdentity,
                                                       std::string& error) {
    Bytes in{file.data(), file.size()};
    // The size test comes first, so memcmp cannot read past the end of a shorter file.
    if (file.size() < sizeof kMagic || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a replay file";
        return std::nullopt;
    }
    in.pos = sizeof kMagic;
    uint16_t version = in.le<uint16_t>();
    if (!in.ok) {
        error = "damaged: the header is cut short";
        return std::nullopt;
    }
    if (version != kFormatVersion) {
        error = "replay format " + std::to_string(version) + ", this game reads format " +
                std::to_string(kFormatVersion);
        return std::nullopt;
    }
    uint16_t idSize = in.le<uint16_t>();
    if (!in.ok || idSize > kMaxIdentity || !in.has(idSize)) {
        error = "damaged: the header is cut short";
        return std::nullopt;
    }
    std::string id(reinterpret_cast<const char*>(file.data() + in.pos), idSize);
    in.pos += idSize;
    if (id != buildIdentity) {
        error = "recorded by another build (" + id + "); this is " + std::string(buildIdentity);
        return std::nullopt;
    }
    uint32_t rawSize = in.le<uint32_t>(), packedSize = in.le<uint32_t>();
    uint32_t crc = in.le<uint32_t>();
    // What remains must be exactly the packed data: with 100 bytes claimed, 103 left means extra
    // bytes and 97 means a cut file.
    if (!in.ok || file.size() - in.pos != packedSize) {
        error = in.ok && file.size() - in.pos > packedSize ? "damaged: bytes after the end"
                                                           : "damaged: the file is cut short";
        return std::nullopt;
    }
    if (crc32(0, file.data() + in.pos, uInt(packedSize)) != crc) {
        error = "damaged: the checksum does not match";
        return std::nullopt;
    }
    if (rawSize > kMaxPayload) {
        error = "damaged: it claims " + std::to_string(rawSize) + " bytes of data";
        return std::nullopt;
    }
    std::vector<uint8_t> raw(rawSize);
    uLongf got = rawSize;
    // uncompress also succeeds when the data is shorter than the buffer, so the size it reports
    // has to match the header too.
    if (uncompress(raw.data(), &got, file.data() + in.pos, packedSize) != Z_OK || got != rawSize) {
        error = "damaged: the data does not unpack";
        return std::nullopt;
    }

    Bytes p{raw.data(), raw.size()};
    RecordingStart s;
    s.seed = p.le<uint64_t>();
    s.fps = int(p.le<uint32_t>());
    s.scene = int(p.le<uint32_t>());
    s.focused = p.u8() != 0;
    s.network = p.u8() != 0;
    for (uint32_t& r : s.random) r = p.le<uint32_t>();
    s.clock.frame = p.le<uint64_t>();
    s.clock.time = p.f64();
    s.clock.unscaledTime = p.f64();
    s.clock.accumulator = p.f64();
    s.clock.timeScale = p.f32();
    uint32_t prefCount = p.le<uint32_t>();
    // A frame rate above the int range turns negative in the cast and is caught by the lower
    // bound.
    if (!p.ok || prefCount > kMaxPrefs || s.fps < 1 || s.fps > 1000) {
        error = "damaged: the start of the match does not read";
        return std::nullopt;
    }
    for (uint32_t i = 0; i < prefCount && p.ok; ++i) {
        uint8_t kind = p.u8();
        std::string key = p.string();
        if (kind == 0)
            s.prefs.emplace_back(key, PrefValue{int32_t(p.le<uint32_t>())});
        else if (kind == 1)
            s.prefs.emplace_back(key, PrefValue{p.f32()});
        else if (kind == 2)
            s.prefs.emplace_back(key, PrefValue{p.string()});
        else
            p.ok = false;
    }
    uint32_t frames = p.le<uint32_t>();
    if (!p.ok || frames > kMaxFrames) {
        error = "damaged: the saved keys or the frame count do not read";
        return std::nullopt;
    }
    InputRecording r(std::move(s));
    r.data_.assign(raw.begin() + std::ptrdiff_t(p.pos), raw.end());
    r.frames_ = frames;
    // Every frame is read once now, so a bad one refuses the file before anything plays.
    Reader check(r);
    RecordedFrame f;
    while (!check.done())
        if (!check.next(f, error)) return std::nullopt;
    if (!check.atEnd()) {
        error = "damaged: data after the last frame";
        return std::nullopt;
    }
    return r;
}

InputRecording::Reader::Reader(const InputRecording& r)
    : data_(r.data_), total_(r.frames_), tailIdle_(r.idle_) {}

// Gives the next frame by applying changes to current_, which carries time, axes and keys over
// from frame to frame; events belong to one frame and are cleared first. False means either the
// end or a bad frame, and only the latter sets error, so callers test done() to tell them apart.
bool InputRecording::Reader::next(RecordedFrame& frame, std::string& error) {
    if (done()) return false;
    current_.events.clear();
    if (idleLeft_ > 0) {
        // Within an idle run nothing is read; the frame repeats current_ without events.
        idleLeft_--;
    } else if (pos_ == data_.size() && total_ - index_ <= tailIdle_) {
        // The idle run a recording in progress has not written out yet.
    } else if (!readFrame(error)) {
        // readFrame supplies only the end of the sentence, giving for example "damaged: frame 13
        // has bad keys", counted from 1.
        error = "damaged: frame " + std::to_string(index_ + 1) + " " + error;
        return false;
    }
    index_++;
    frame = current_;
    return true;
}

// Reads one stream entry at pos_, which moves on only on success. A failure may leave current_ and
// the name table half updated, so the reader cannot carry on after it.
bool InputRecording::Reader::readFrame(std::string& error) {
    Bytes in{data_.data(), data_.size(), pos_};
    // An index equal to the table size introduces a new name, whose text follows. The returned
    // pointer holds only until another name is added, as the vector may then move its strings.
    auto name = [&]() -> const std::string* {
        uint64_t i = in.varint();
        if (!in.ok || i > names_.size() || i >= kMaxNames) return nullptr;
        if (i == names_.size()) {
            std::string n = in.string();
            if (!in.ok) return nullptr;
            names_.push_back(std::move(n));
        }
        return &names_[size_t(i)];
    };
    uint8_t flags = in.u8();
    if (!in.ok) {
        error = "is missing";
        return false;
    }
    if (flags == 0) {
        uint64_t run = in.varint();
        if (!in.ok || run == 0 || run > total_ - index_) {
            error = "has a bad run of idle frames";
            return false;
        }
        // The run includes the frame being read now: a run of 5 leaves 4 for later calls.
        idleLeft_ = uint32_t(run - 1);
        pos_ = in.pos;
        return true;
    }
    if (flags & ~(kDt | kAxes | kKeys | kEvents | kScale)) {
        error = "has unknown flags";
        return false;
    }
    if (flags & kDt) {
        uint8_t tag = in.u8();
        if (tag == kMicrosDt) {
            micros_ += unzigzag(in.varint());
            current_.realDt = double(micros_) / 1e6;
        } else if (tag == kRawDt) {
            current_.realDt = in.f64();
        } else {
            in.ok = false;
        }
        // Written as a negated comparison so that NaN, which fails every comparison, is refused as
        // well; the scale and axis checks do the same.
        if (!in.ok || !(current_.realDt >= 0) || current_.realDt > 1e6) {
            error = "has a bad frame time";
            return false;
        }
    }
    if (flags & kScale) {
        current_.timeScale = in.f32();
        if (!in.ok || !(current_.timeScale >= 0) || current_.timeScale > 1e6f) {
            error = "has a bad time scale";
            return false;
        }
    }
    if (flags & kAxes) {
        uint64_t n = in.varint();
        // The loop stops at kMaxNames even if the count claims more, and the check after it
        // refuses such a count.
        for (uint64_t i = 0; in.ok && i < n && i < kMaxNames; ++i) {
            const std::string* axis = name();
            if (!axis) break;
            // The position in the name table is the same index the writer used for this axis.
            uint32_t& bits = axisBits_[uint32_t(axis - names_.data())];
            bits ^= in.le<uint32_t>();
            float v = std::bit_cast<float>(bits);
            if (!(v >= -1 && v <= 1)) in.ok = false;
            current_.axes[*axis] = v;
        }
        if (!in.ok || n > kMaxNames) {
            error = "has bad axes";
            return false;
        }
    }
    if (flags & kKeys) {
        uint64_t n = in.varint();
        for (uint64_t i = 0; in.ok && i < n && i < kMaxNames; ++i) {
            const std::string* key = name();
            uint8_t b = in.u8();
            if (!key || b > 7) {
                in.ok = false;
                break;
            }
            current_.keys[*key] = {bool(b & 1), bool(b & 2), bool(b & 4)};
        }
        if (!in.ok || n > kMaxNames) {
            error = "has bad keys";
            return false;
        }
    }
    if (flags & kEvents) {
        uint64_t n = in.varint();
        for (uint64_t i = 0; in.ok && i < n && i < kMaxNames; ++i) {
            RecordedEvent e;
            uint8_t kind = in.u8();
            // These kinds carry one on/off byte; the presses carry a button path and its
            // occurrence among buttons sharing that path.
            if (kind == uint8_t(RecordedEvent::Kind::Focus) ||
                kind == uint8_t(RecordedEvent::Kind::Network) ||
                kind == uint8_t(RecordedEvent::Kind::Suspended)) {
                e.kind = RecordedEvent::Kind(kind);
                uint8_t f = in.u8();
                if (f > 1) in.ok = false;
                e.focused = f == 1;
            } else if (kind == uint8_t(RecordedEvent::Kind::PressBeforeFrame) ||
                       kind == uint8_t(RecordedEvent::Kind::PressInFrame)) {
                e.kind = RecordedEvent::Kind(kind);
                const std::string* path = name();
                uint64_t occurrence = in.varint();
                if (!path || occurrence > UINT32_MAX) {
                    in.ok = false;
                    break;
                }
                e.button = *path;
                e.occurrence = uint32_t(occurrence);
            } else {
                in.ok = false;
            }
            current_.events.push_back(std::move(e));
        }
        if (!in.ok || n > kMaxNames) {
            error = "has bad events";
            return false;
        }
    }
    pos_ = in.pos;
    return true;
}

}  // namespace cs
