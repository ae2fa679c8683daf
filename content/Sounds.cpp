#include "content/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"

namespace cs::content {
namespace {

using synth::Adsr;
using synth::advance;
using synth::Biquad;
using synth::Buffer;
using synth::Noise;
using synth::noteHz;

// 44.1 kHz: every device plays it without resampling, and all nine clips still take only a
// few tens of milliseconds to make.
constexpr int kRate = 44100;
constexpr float kFs = float(kRate);

std::ptrdiff_t sampleAt(float seconds) {
    return std::ptrdiff_t(std::lround(seconds * kFs));
}

// Multiplier per sample that decays to -60 dB over `seconds`.
float ringStep(float seconds) {
    return std::exp(-6.9077553f / (seconds * kFs));
}

// A one-shot ends on silence however its tail was cut.
void fadeOut(Buffer& b, float seconds) {
    const auto n = std::min(b.size(), std::size_t(sampleAt(seconds)));
    for (std::size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= float(i) / float(n);
}

struct Voice {
    enum class Wave { Sine, Triangle, Square, Saw } wave = Wave::Sine;
    Adsr env;
    float gain = 1;
    float detuneCents = 0;  // a second oscillator this far up thickens the tone
    float vibratoHz = 0, vibratoSemis = 0, vibratoDelay = 0;
    // Phase modulation by a sine at `fmRatio` times the note, fading over `fmRing` seconds:
    // the bite of electric keys at ratio 1, bells at odd ratios.
    float fmIndex = 0, fmRatio = 1, fmRing = 0.3f;
    float ring = 0;       // > 0: an exponential decay to -60 dB over this many seconds on top
    float cutoffHz = 0;   // low-pass; 0 leaves the tone open
    float cutoffEnv = 0;  // how far the envelope opens the filter, in multiples of cutoffHz
    float q = 0.7071f;
};

template <Voice::Wave W>
float oscillator(float phase, float dt) {
    if constexpr (W == Voice::Wave::Sine) return synth::sine(phase);
    if constexpr (W == Voice::Wave::Triangle) return synth::triangle(phase);
    if constexpr (W == Voice::Wave::Square) return synth::square(phase, dt);
    if constexpr (W == Voice::Wave::Saw) return synth::saw(phase, dt);
    return 0;
}

// One loop per waveform, so the oscillator inlines into it.
template <Voice::Wave W>
Buffer tone(float hz, float held, const Voice& voice) {
    const Voice v = voice;  // a local copy: the compiler need not reload it after every store
    Buffer out(std::size_t(sampleAt(v.env.length(held))));
    const float detune = std::exp2(v.detuneCents / 1200);
    const bool doubled = v.detuneCents != 0;
    const bool filtered = v.cutoffHz > 0;
    Biquad lp = Biquad::lowPass(kFs, filtered ? v.cutoffHz : 1000, v.q);
    const float fmStep = ringStep(v.fmRing);
    const float decayStep = v.ring > 0 ? ringStep(v.ring) : 1;
    float p1 = 0, p2 = 0, pm = 0, pv = 0, fm = v.fmIndex, decay = v.gain;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) * (1 / kFs);
        const float e = v.env.at(t, held);
        float f = hz;
        if (v.vibratoSemis > 0 && t > v.vibratoDelay) {
            // Vibrato eases in; a linear pitch bend is exact enough at these depths.
            const float depth = v.vibratoSemis * std::min(1.0f, (t - v.vibratoDelay) * 5);
            f *= 1 + 0.057762f * depth * synth::sine(advance(pv, v.vibratoHz / kFs));
        }
        const float dt = f * (1 / kFs);
        float s;
        if (v.fmIndex > 0) {
            const float mod = fm * synth::sine(advance(pm, dt * v.fmRatio));
            s = oscillator<W>(advance(p1, dt) + mod, dt);
            fm *= fmStep;
        } else {
            s = oscillator<W>(advance(p1, dt), dt);
        }
        if (doubled) s = (s + oscillator<W>(advance(p2, dt * detune), dt * detune)) * 0.5f;
        if (filtered) {
            if (v.cutoffEnv != 0 && i % 32 == 0) {
                lp.setLowPass(kFs, v.cutoffHz * (1 + v.cutoffEnv * e), v.q);
            }
            s = lp.process(s);
        }
        out[i] = s * e * decay;
        decay *= decayStep;
    }
    return out;
}

Buffer tone(float hz, float held, const Voice& v) {
    switch (v.wave) {
        case Voice::Wave::Sine:
            return tone<Voice::Wave::Sine>(hz, held, v);
        case Voice::Wave::Triangle:
            return tone<Voice::Wave::Triangle>(hz, held, v);
        case Voice::Wave::Square:
            return tone<Voice::Wave::Square>(hz, held, v);
        case Voice::Wave::Saw:
            return tone<Voice::Wave::Saw>(hz, held, v);
    }
    return {};
}

// ---- Drums: short noise and sine bursts ----

Buffer kick() {
    Buffer out(std::size_t(sampleAt(0.32f)));
    const float ampStep = ringStep(0.3f), sweepStep = ringStep(0.12f);
    float phase = 0, amp = 1, sweep = 1;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float attack = std::min(1.0f, float(i) / (0.0015f * kFs));
        const float hz = 48 + 110 * sweep;
        out[i] = synth::sine(advance(phase, hz / kFs)) * amp * attack;
        amp *= ampStep;
        sweep *= sweepStep;
    }
    return out;
}

// Noise through `filter`, a fast attack and an exponential tail.
Buffer burst(Noise& noise, Biquad filter, float attack, float ring, float length) {
    Buffer out(std::size_t(sampleAt(length)));
    const float step = ringStep(ring);
    float amp = 1;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float a = std::min(1.0f, float(i) / (attack * kFs));
        out[i] = filter.process(noise.white()) * a * amp;
        amp *= step;
    }
    return out;
}

Buffer snare(Noise& noise) {
    Buffer out = burst(noise, Biquad::highPass(kFs, 1200), 0.001f, 0.2f, 0.22f);
    const float step = ringStep(0.08f);
    float phase = 0, amp = 0.8f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float a = std::min(1.0f, float(i) / (0.001f * kFs));
        out[i] += synth::sine(advance(phase, 185 / kFs)) * amp * a;
        amp *= step;
    }
    return out;
}

Buffer hat(Noise& noise, float ring) {
    return burst(noise, Biquad::highPass(kFs, 7000), 0.0008f, ring, ring);
}

Buffer shaker(Noise& noise) {
    return burst(noise, Biquad::bandPass(kFs, 5500, 1.2f), 0.012f, 0.09f, 0.1f);
}

Buffer rim(Noise& noise) {
    Buffer out = burst(noise, Biquad::bandPass(kFs, 1700, 4), 0.0008f, 0.05f, 0.06f);
    const float step = ringStep(0.04f);
    float phase = 0, amp = 0.5f;
    for (auto& s : out) {
        s += synth::sine(advance(phase, 820 / kFs)) * amp;
        amp *= step;
    }
    return out;
}

Buffer crash(Noise& noise) {
    return burst(noise, Biquad::highPass(kFs, 4500), 0.002f, 1.6f, 1.6f);
}

// A hand clap is a few quick slaps and a short room tail.
Buffer clap(Noise& noise, float centreHz) {
    Buffer out(std::size_t(sampleAt(0.16f)));
    Biquad bp = Biquad::bandPass(kFs, centreHz, 1.2f);
    const float slaps[] = {0, 0.008f, 0.017f};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kFs;
        float env = 0;
        for (float s : slaps) {
            if (t >= s) env = std::max(env, synth::decayTo60dB(t - s, 0.012f));
        }
        if (t >= 0.026f) env = std::max(env, 0.35f * synth::decayTo60dB(t - 0.026f, 0.11f));
        out[i] = bp.process(noise.white()) * env * std::min(1.0f, t / 0.0005f);
    }
    return out;
}

// A few takes of a noisy drum, played round in turn: each hit sounds a little different,
// at a fraction of the cost of rendering every one.
class Takes {
public:
    template <class Make>
    Takes(int count, Make make) {
        for (int i = 0; i < count; ++i) takes_.push_back(make());
    }
    const Buffer& next() { return takes_[next_++ % takes_.size()]; }

private:
    std::vector<Buffer> takes_;
    std::size_t next_ = 0;
};

// ---- Music ----

struct Note {
    float beat, note, beats;
};

// Every note played twice more, fainter, `delayBeats` apart.
struct Echo {
    float delayBeats = 0, feedback = 0;
};

// Whole beats of music. Everything added wraps round from the end to the start, so the tails
// of the last notes sound over the first ones and the loop joins without a seam.
class Loop {
public:
    Loop(int samplesPerBeat, int beats)
        : spb_(samplesPerBeat), buf_(std::size_t(samplesPerBeat) * std::size_t(beats)) {}

    float seconds(float beats) const { return beats * float(spb_) / kFs; }
    std::ptrdiff_t at(float beat) const { return std::ptrdiff_t(std::lround(beat * float(spb_))); }
    void add(float beat, const Buffer& b, float gain = 1) {
        synth::mix(buf_, b, at(beat), gain, true);
    }
    // Notes repeat a lot in a loop: each distinct pitch and length is rendered once.
    void play(const std::vector<Note>& notes, const Voice& v, float legato, Echo echo = {}) {
        std::map<std::pair<float, float>, Buffer> rendered;
        for (const auto& n : notes) {
            auto [it, fresh] = rendered.try_emplace({n.note, n.beats});
            if (fresh) it->second = tone(noteHz(n.note), seconds(n.beats * legato), v);
            add(n.beat, it->second);
            if (echo.feedback > 0) {
                add(n.beat + echo.delayBeats, it->second, echo.feedback);
                add(n.beat + 2 * echo.delayBeats, it->second, echo.feedback * echo.feedback * 0.6f);
            }
        }
    }
    Buffer& buffer() { return buf_; }

private:
    int spb_;
    Buffer buf_;
};

// Melodies are written as a run of notes; each starts where the previous one ended.
std::vector<Note> phrase(float startBeat, std::initializer_list<std::pair<float, float>> run) {
    std::vector<Note> out;
    float beat = startBeat;
    for (auto [note, beats] : run) {
        if (note > 0) out.push_back({beat, note, beats});
        beat += beats;
    }
    return out;
}

// Relaxed: 90 bpm, four bars of F - Dm - Bb - C on soft electric keys, a round bass and a
// breathy lead with a lazy echo.
Buffer menuMusic() {
    Loop loop(29400, 16);  // 29400 samples is one beat at 90 bpm
    Noise noise(11);

    const float chords[4][4] = {
        {53, 57, 60, 64}, {50, 53, 57, 60}, {50, 53, 57, 58}, {48, 52, 55, 58}};
    const float roots[4] = {41, 38, 34, 36};

    Voice keys;
    keys.env = {0.006f, 0.9f, 0.35f, 0.4f};
    keys.fmIndex = 0.22f;
    keys.fmRing = 0.7f;
    keys.gain = 0.11f;
    Voice bass;
    bass.wave = Voice::Wave::Triangle;
    bass.env = {0.006f, 0.5f, 0.55f, 0.12f};
    bass.cutoffHz = 650;
    bass.gain = 0.24f;

    std::vector<Note> keyNotes, bassNotes;
    for (int bar = 0; bar < 4; ++bar) {
        const float b = float(bar * 4);
        for (float n : chords[bar]) {
            keyNotes.push_back({b, n, 1.4f});
            keyNotes.push_back({b + 2.5f, n, 1.4f});
        }
        const float r = roots[bar];
        for (Note n : {Note{0, r, 1.4f}, Note{1.5f, r + 7, 0.45f}, Note{2, r + 12, 0.9f},
                       Note{3, r + 7, 0.9f}}) {
            bassNotes.push_back({b + n.beat, n.note, n.beats});
        }
    }
    loop.play(keyNotes, keys, 1);
    loop.play(bassNotes, bass, 1);

    Voice lead;
    lead.wave = Voice::Wave::Triangle;
    lead.env = {0.025f, 0.15f, 0.7f, 0.18f};
    lead.vibratoHz = 5;
    lead.vibratoSemis = 0.18f;
    lead.vibratoDelay = 0.18f;
    lead.cutoffHz = 2800;
    lead.gain = 0.3f;
    std::vector<Note> melody;
    for (const auto& bar : {phrase(0, {{69, 1}, {72, 0.5f}, {74, 0.5f}, {72, 1}, {69, 1}}),
                            phrase(4, {{74, 1.5f}, {72, 0.5f}, {69, 1}, {65, 1}}),
                            phrase(8, {{67, 1}, {69, 0.5f}, {70, 0.5f}, {74, 1}, {72, 1}}),
                            phrase(12, {{70, 1}, {69, 1}, {67, 2}})}) {
        melody.insert(melody.end(), bar.begin(), bar.end());
    }
    loop.play(melody, lead, 0.9f, {0.75f, 0.3f});  // a dotted-eighth echo

    const Buffer thump = kick();
    Takes rims(3, [&] { return rim(noise); });
    Takes shakers(4, [&] { return shaker(noise); });
    for (int bar = 0; bar < 4; ++bar) {
        const float b = float(bar * 4);
        loop.add(b, thump, 0.3f);
        loop.add(b + 2, thump, 0.22f);
        loop.add(b + 1, rims.next(), 0.16f);
        loop.add(b + 3, rims.next(), 0.16f);
        for (int e = 0; e < 8; ++e) {
            loop.add(b + 0.5f * float(e), shakers.next(), e % 2 ? 0.1f : 0.06f);
        }
    }
    return std::move(loop.buffer());
}

// Energetic: 140 bpm, eight bars of C - G - Am - F with off-beat stabs, a pumping octave bass,
// a square lead, four-on-the-floor drums and a snare fill into the loop point.
Buffer gameplayMusic() {
    Loop loop(18900, 32);  // 18900 samples is one beat at 140 bpm
    Noise noise(23);

    const float triads[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
    const float roots[4] = {36, 43, 45, 41};

    Voice stab;
    stab.wave = Voice::Wave::Saw;
    stab.detuneCents = 9;
    stab.env = {0.003f, 0.12f, 0.3f, 0.08f};
    stab.cutoffHz = 1500;
    stab.cutoffEnv = 1.5f;
    stab.gain = 0.085f;
    Voice bass;
    bass.wave = Voice::Wave::Saw;
    bass.env = {0.003f, 0.12f, 0.5f, 0.05f};
    bass.cutoffHz = 420;
    bass.cutoffEnv = 2.5f;
    bass.q = 1.1f;
    bass.gain = 0.25f;

    std::vector<Note> stabs, bassNotes;
    for (int bar = 0; bar < 8; ++bar) {
        for (int half = 0; half < 2; ++half) {
            // The last bar turns round through G for its second half.
            const int chord = (bar == 7 && half == 1) ? 1 : bar % 4;
            const float b = float(bar * 4 + half * 2);
            for (int e = 0; e < 4; ++e) {
                const float beat = b + 0.5f * float(e);
                if (e % 2) {
                    for (float n : triads[chord]) stabs.push_back({beat, n, 0.25f});
                }
                bassNotes.push_back({beat, roots[chord] + (e % 2 ? 12.0f : 0.0f), 0.42f});
            }
        }
    }
    loop.play(stabs, stab, 1);
    loop.play(bassNotes, bass, 1);

    Voice lead;
    lead.wave = Voice::Wave::Square;
    lead.detuneCents = 6;
    lead.env = {0.004f, 0.1f, 0.65f, 0.07f};
    lead.vibratoHz = 6;
    lead.vibratoSemis = 0.15f;
    lead.vibratoDelay = 0.15f;
    lead.cutoffHz = 2600;
    lead.cutoffEnv = 0.6f;
    lead.gain = 0.2f;
    const std::initializer_list<std::pair<float, float>> barA = {
        {76, 0.5f}, {79, 0.5f}, {84, 0.5f}, {79, 0.5f}, {81, 0.5f}, {79, 0.5f}, {76, 1}};
    const std::initializer_list<std::pair<float, float>> barB = {
        {74, 0.5f}, {79, 0.5f}, {83, 0.5f}, {79, 0.5f}, {81, 0.5f}, {83, 0.5f}, {86, 1}};
    const std::initializer_list<std::pair<float, float>> barC = {
        {84, 0.5f}, {83, 0.5f}, {81, 0.5f}, {76, 0.5f}, {81, 0.5f}, {83, 0.5f}, {84, 1}};
    std::vector<Note> melody;
    const auto tune = [&](float beat, std::initializer_list<std::pair<float, float>> run) {
        for (const Note& n : phrase(beat, run)) melody.push_back(n);
    };
    tune(0, barA);
    tune(4, barB);
    tune(8, barC);
    tune(12, {{81, 0.5f}, {79, 0.5f}, {77, 0.5f}, {81, 0.5f}, {79, 1.5f}, {0, 0.5f}});
    tune(16, barA);
    tune(20, barB);
    tune(24, {{84, 0.5f}, {83, 0.5f}, {81, 0.5f}, {84, 0.5f}, {88, 1}, {86, 1}});
    tune(28, {{84, 0.5f}, {81, 0.5f}, {77, 0.5f}, {81, 0.5f}, {83, 0.5f}, {79, 0.5f}, {74, 1}});
    loop.play(melody, lead, 0.85f, {0.75f, 0.22f});

    const float hatAccent[4] = {0.09f, 0.035f, 0.06f, 0.035f};
    const Buffer thump = kick();
    Takes snares(4, [&] { return snare(noise); });
    Takes hats(6, [&] { return hat(noise, 0.045f); });
    Takes openHats(2, [&] { return hat(noise, 0.3f); });
    for (int bar = 0; bar < 8; ++bar) {
        const float b = float(bar * 4);
        for (int beat = 0; beat < 4; ++beat) {
            loop.add(b + float(beat), thump, 0.38f);
            if (beat % 2) loop.add(b + float(beat), snares.next(), 0.3f);
            for (int s = 0; s < 4; ++s) {
                const float at = b + float(beat) + 0.25f * float(s);
                if (beat == 3 && s == 2) {
                    loop.add(at, openHats.next(), 0.06f);
                } else {
                    loop.add(at, hats.next(), hatAccent[s]);
                }
            }
        }
        if (bar % 4 == 0) loop.add(b, crash(noise), 0.12f);
    }
    for (int s = 1; s < 4; ++s) {
        loop.add(31 + 0.25f * float(s), snares.next(), 0.12f + 0.06f * float(s));
    }
    return std::move(loop.buffer());
}

// ---- Jingles and effects ----

Buffer levelComplete() {
    Buffer out(std::size_t(sampleAt(1.9f)));
    Noise noise(31);
    Voice brass;
    brass.wave = Voice::Wave::Saw;
    brass.detuneCents = 10;
    brass.env = {0.012f, 0.15f, 0.7f, 0.3f};
    brass.cutoffHz = 1100;
    brass.cutoffEnv = 3;
    brass.gain = 0.22f;
    Voice shine = brass;
    shine.wave = Voice::Wave::Triangle;
    shine.cutoffHz = 0;
    shine.detuneCents = 0;
    shine.gain = 0.1f;

    // Up the C major arpeggio, then the whole chord held over a low C.
    const float arp[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const auto at = sampleAt(0.1f * float(i));
        synth::mix(out, tone(noteHz(arp[i]), 0.12f, brass), at);
        synth::mix(out, tone(noteHz(arp[i] + 12), 0.12f, shine), at);
    }
    const auto chord = sampleAt(0.45f);
    for (float n : {72.0f, 76.0f, 79.0f, 84.0f}) {
        synth::mix(out, tone(noteHz(n), 1.0f, brass), chord);
    }
    synth::mix(out, tone(noteHz(88), 1.0f, shine), chord);
    synth::mix(out, tone(noteHz(48), 1.0f, brass), chord, 1.2f);
    synth::mix(out, kick(), chord, 0.5f);
    synth::mix(out, crash(noise), chord, 0.05f);
    fadeOut(out, 0.15f);
    return out;
}

// A muted trombone: saw through a resonant low-pass that opens and closes on every note.
Buffer wahNote(float note, float held, bool wobble) {
    Buffer out(std::size_t(sampleAt(held + 0.15f)));
    const Adsr env{0.03f, 0.1f, 0.85f, 0.15f};
    Biquad lp = Biquad::lowPass(kFs, 300, 4);
    float p1 = 0, p2 = 0, pv = 0;
    const float hz = noteHz(note);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kFs;
        const float u = std::min(1.0f, t / held);
        float f = hz, open;
        if (wobble) {
            // The last note sags a semitone and wobbles at about 5 Hz.
            const float wob = synth::sine(advance(pv, 5.0f / kFs));
            f *= 1 + 0.057762f * (0.35f * wob - std::max(0.0f, u - 0.6f) * 2.5f);
            open = 0.55f + 0.45f * wob;
        } else {
            open = std::sin(synth::kPi * u);
        }
        if (i % 32 == 0) lp.setLowPass(kFs, 280 + 1500 * open * open, 4);
        const float dt = f / kFs;
        const float s = synth::saw(advance(p1, dt), dt) + synth::saw(advance(p2, dt * 1.004f), dt);
        out[i] = lp.process(s) * env.at(t, held) * 0.3f;
    }
    return out;
}

Buffer levelFailed() {
    Buffer out(std::size_t(sampleAt(2.4f)));
    // Down by semitones: wah, wah, wah, waaah.
    const float notes[] = {55, 54, 53};
    for (int i = 0; i < 3; ++i) {
        synth::mix(out, wahNote(notes[i], 0.38f, false), sampleAt(0.45f * float(i)));
    }
    synth::mix(out, wahNote(52, 0.85f, true), sampleAt(1.35f));
    fadeOut(out, 0.05f);
    return out;
}

// A struck metal partial: sine with a fast attack and an exponential ring.
void partial(Buffer& out, std::ptrdiff_t at, float hz, float ring, float gain) {
    Buffer b(std::size_t(sampleAt(ring)));
    const float step = ringStep(ring);
    float phase = 0, amp = gain;
    for (std::size_t i = 0; i < b.size(); ++i) {
        b[i] = synth::sine(advance(phase, hz / kFs)) * amp * std::min(1.0f, float(i) / 40.0f);
        amp *= step;
    }
    synth::mix(out, b, at);
}

Buffer rewardClaimed() {
    Buffer out(std::size_t(sampleAt(1.6f)));
    Noise noise(47);
    Voice bell;
    bell.env = {0.002f, 0.0f, 1.0f, 0.05f};
    bell.fmIndex = 0.3f;
    bell.fmRatio = 3.5f;
    bell.fmRing = 0.15f;
    bell.ring = 0.5f;
    bell.gain = 0.25f;

    // A quick sparkle up the C major chord...
    const float arp[] = {84, 88, 91, 96, 100, 103};
    for (int i = 0; i < 6; ++i) {
        synth::mix(out, tone(noteHz(arp[i]), 0.45f, bell), sampleAt(0.045f * float(i)));
    }

    // ...the coin: inharmonic partials over a bright scrape...
    const auto ching = sampleAt(0.3f);
    const float ratios[] = {1, 2.0f, 2.76f, 3.91f, 5.4f};
    const float gains[] = {0.5f, 0.25f, 0.22f, 0.15f, 0.1f};
    const float rings[] = {1.1f, 0.7f, 0.5f, 0.35f, 0.25f};
    for (int i = 0; i < 5; ++i) partial(out, ching, 2093 * ratios[i], rings[i], gains[i]);
    synth::mix(out, burst(noise, Biquad::highPass(kFs, 5000), 0.0005f, 0.04f, 0.05f), ching, 0.3f);

    // ...and a few twinkles fading out, high in the pentatonic scale.
    const float pentatonic[] = {84, 86, 88, 91, 93, 96};
    for (int i = 0; i < 9; ++i) {
        const float at = 0.42f + 0.09f * float(i) + 0.03f * noise.uniform();
        const float n = pentatonic[std::size_t(noise.next() % 6)];
        Voice twinkle = bell;
        twinkle.ring = 0.35f;
        twinkle.gain = 0.16f * (1 - float(i) / 11);
        synth::mix(out, tone(noteHz(n), 0.3f, twinkle), sampleAt(at));
    }
    Voice pad;
    pad.wave = Voice::Wave::Triangle;
    pad.env = {0.05f, 0.2f, 0.8f, 0.5f};
    pad.gain = 0.05f;
    for (float n : {84.0f, 88.0f, 91.0f}) synth::mix(out, tone(noteHz(n), 0.7f, pad), ching);
    fadeOut(out, 0.1f);
    return out;
}

// Filtered crowd noise swelling and dying away, with voices coming and going and some claps.
Buffer crowdCheer() {
    const float length = 3.0f;
    Buffer out(std::size_t(sampleAt(length)));
    Noise noise(59);
    Biquad roar = Biquad::bandPass(kFs, 750, 0.6f);
    Biquad hiss = Biquad::bandPass(kFs, 2300, 1.2f);
    struct Group {
        Biquad band;
        synth::OnePole glide;
        float target = 0;
        std::size_t holdUntil = 0;
    };
    std::vector<Group> groups;
    for (int i = 0; i < 6; ++i) {
        groups.push_back({Biquad::bandPass(kFs, 450 + 2100 * noise.uniform(), 2.5f),
                          synth::OnePole::lowPass(kFs, 4 + 4 * noise.uniform())});
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kFs;
        const float rise = std::min(1.0f, t / 0.7f);
        const float swell = t < 1.2f ? rise * rise * (3 - 2 * rise)
                                     : std::pow(1 - (t - 1.2f) / (length - 1.2f), 1.6f);
        const float pink = noise.pink();
        float s = roar.process(pink) + 0.35f * hiss.process(noise.white());
        for (auto& g : groups) {
            // Each group of voices heads for a new loudness every tenth of a second or so.
            if (i >= g.holdUntil) {
                g.target = noise.uniform();
                g.holdUntil = i + std::size_t(sampleAt(0.08f + 0.17f * noise.uniform()));
            }
            const float level = g.glide.lowPass(g.target);
            s += g.band.process(noise.white()) * level * level * 1.5f;
        }
        out[i] = s * swell;
    }
    const float centres[] = {1300, 1700, 2200};
    for (int i = 0; i < 11; ++i) {
        const float at = 0.25f + 1.8f * noise.uniform();
        const float gain = 2.5f + 1.5f * noise.uniform();  // claps stand out of the roar
        synth::mix(out, clap(noise, centres[i % 3]), sampleAt(at), gain);
    }
    fadeOut(out, 0.05f);
    return out;
}

// A pea whistle: a near-pure tone around 3 kHz flipping between two pitches as the pea spins.
Buffer whistle() {
    const float length = 0.6f;
    Buffer out(std::size_t(sampleAt(length)));
    Noise noise(67);
    synth::OnePole drift = synth::OnePole::lowPass(kFs, 8);
    Biquad breath = Biquad::bandPass(kFs, 3000, 3);
    const Adsr env{0.03f, 0.05f, 0.85f, 0.07f};
    float phase = 0, pea = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kFs;
        const float spin = 38 * (1 + 8 * drift.lowPass(noise.white()));  // never quite even
        const float w = synth::sine(advance(pea, spin / kFs));
        const float blow = std::min(1.0f, t / 0.04f);  // the pitch settles as the breath builds
        const float hz = 2750 + 300 * blow + 170 * std::tanh(2.5f * w);
        const float am = 1 - 0.4f * (0.5f + 0.5f * w);
        const float p = advance(phase, hz / kFs);
        const float s = synth::sine(p) + 0.05f * synth::sine(2 * p);
        out[i] = (s * am + 0.08f * breath.process(noise.white())) * env.at(t, length - 0.07f);
    }
    fadeOut(out, 0.005f);
    return out;
}

// A woody tick: three short resonant modes and a click of noise.
Buffer tick() {
    Buffer out(std::size_t(sampleAt(0.04f)));
    Noise noise(71);
    partial(out, 0, 520, 0.03f, 0.45f);
    partial(out, 0, 1450, 0.022f, 1.0f);
    partial(out, 0, 2950, 0.012f, 0.4f);
    synth::mix(out, burst(noise, Biquad::bandPass(kFs, 2500, 1), 0.0002f, 0.002f, 0.003f), 0, 0.6f);
    fadeOut(out, 0.004f);
    return out;
}

// A soft button blip: a falling sine and a hint of noise.
Buffer click() {
    Buffer out(std::size_t(sampleAt(0.06f)));
    Noise noise(73);
    const float ampStep = ringStep(0.05f), sweepStep = ringStep(0.02f);
    float phase = 0, amp = 1, sweep = 1;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float attack = std::min(1.0f, float(i) / 20.0f);
        out[i] = synth::sine(advance(phase, (1000 + 600 * sweep) / kFs)) * amp * attack;
        amp *= ampStep;
        sweep *= sweepStep;
    }
    synth::mix(out, burst(noise, Biquad::highPass(kFs, 3000), 0.0002f, 0.004f, 0.005f), 0, 0.25f);
    fadeOut(out, 0.005f);
    return out;
}

struct Recipe {
    std::string_view name;
    Buffer (*make)();
    float drive;
    float loudness;  // RMS in dBFS it plays at
    size_t samples;  // what make() gives at kRate, so a run knows lengths without making them
};

double rmsOf(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / double(s.size()));
}

}  // namespace

void registerGameClips() {
    registerGameClips(ClipLibrary::instance());
}

// Every clip is made at full scale; its playback level sets its loudness in the mix. Music
// and the whistle and the crowd sit level, clicks and ticks well under, and what can sound at
// once leaves headroom enough that the sum never reaches full scale.
void registerGameClips(ClipLibrary& library) {
    static constexpr Recipe recipes[] = {
        {"menu-music", menuMusic, 1.1f, -22, 470400},
        {"gameplay-music", gameplayMusic, 1.2f, -21, 604800},
        {"click", click, 1, -31, 2646},
        {"level-complete", levelComplete, 1.2f, -21, 83790},
        {"level-failed", levelFailed, 1.2f, -20, 105840},
        {"reward-claimed", rewardClaimed, 1.2f, -21, 70560},
        {"crowd-cheer", crowdCheer, 1.4f, -22, 132300},
        {"whistle", whistle, 1, -21, 26460},
        {"tick", tick, 1, -32, 1764},
    };
    for (const auto& r : recipes) {
        if (library.has(r.name)) continue;
        // Made when first played: a headless run plays nothing and makes nothing.
        library.addDeferred(std::string(r.name), kRate, r.samples, [&r] {
            AudioClip clip;
            clip.samples = synth::toPcm(r.make(), -1, r.drive);
            const double rms = rmsOf(clip.samples);
            if (rms > 0)
                clip.level =
                    float(std::min(1.0, std::pow(10.0, r.loudness / 20.0) * 32767.0 / rms));
            return clip;
        });
    }
}

}  // namespace cs::content
