#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/audio/Synth.h"

// Instruments built on the synth blocks: voiced notes, drums and seamless music loops, all at
// one sample rate. Deterministic like the blocks: noise comes from the caller's Noise.
namespace cs::synth {

// 44.1 kHz: every device plays it without resampling, and a game's few clips still take only
// a few tens of milliseconds to make.
inline constexpr int kRate = 44100;
inline constexpr float kFs = float(kRate);

// The sample index nearest `seconds`.
std::ptrdiff_t sampleAt(float seconds);
// Multiplier per sample that decays to -60 dB over `seconds`.
float ringStep(float seconds);
// A one-shot ends on silence however its tail was cut: the last `seconds` ramp down to zero.
void fadeOut(Buffer& b, float seconds);

// How a note sounds: waveform, envelope and the colour added on top.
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

// One note of `hz` held `held` seconds, its release included.
Buffer tone(float hz, float held, const Voice& v);

// ---- Drums: short noise and sine bursts ----

Buffer kick();
// Noise through `filter`, a fast attack and an exponential tail.
Buffer burst(Noise& noise, Biquad filter, float attack, float ring, float length);
Buffer snare(Noise& noise);
Buffer hat(Noise& noise, float ring);
Buffer shaker(Noise& noise);
Buffer rim(Noise& noise);
Buffer crash(Noise& noise);
// A hand clap is a few quick slaps and a short room tail.
Buffer clap(Noise& noise, float centreHz);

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
    float beat, note, beats;  // start, MIDI note, length, in beats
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
    std::ptrdiff_t at(float beat) const;
    void add(float beat, const Buffer& b, float gain = 1) { mix(buf_, b, at(beat), gain, true); }
    // Notes repeat a lot in a loop: each distinct pitch and length is rendered once.
    void play(const std::vector<Note>& notes, const Voice& v, float legato, Echo echo = {});
    Buffer& buffer() { return buf_; }

private:
    int spb_;
    Buffer buf_;
};

// Melodies are written as a run of (note, beats); each starts where the previous one ended,
// and a note of 0 or less is a rest.
std::vector<Note> phrase(float startBeat, std::initializer_list<std::pair<float, float>> run);

}  // namespace cs::synth
