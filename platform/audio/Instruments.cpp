/*
 * Renders notes and drums into sample buffers and mixes notes into loops. A note picks the loop
 * compiled for its waveform, then shapes each sample by filter, envelope and decay in that order.
 * Most drums start from one filtered noise burst, some with a sine body added. Decays multiply a
 * running gain by a fixed step per sample instead of computing an exponential each time. Phases
 * and gains are local to a call, while the noise generator belongs to the caller and is shared
 * between drums.
 */
#include "platform/audio/Instruments.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace cs::synth {
namespace {

template <Voice::Wave W>
float oscillator(float phase, float dt) {
    if constexpr (W == Voice::Wave::Sine) return sine(phase);
    if constexpr (W == Voice::Wave::Triangle) return triangle(phase);
    if constexpr (W == Voice::Wave::Square) return square(phase, dt);
    if constexpr (W == Voice::Wave::Saw) return saw(phase, dt);
    return 0;
}

// One loop per waveform, so the oscillator inlines into it.
template <Voice::Wave W>
Buffer tone(float hz, float held, const Voice& voice) {
    const Voice v = voice;  // a local copy: the compiler need not reload it after every store
    Buffer out(std::size_t(sampleAt(v.env.length(held))));
    // 1200 cents make an octave, so 12 cents give a ratio of 2^0.01, about 1.007.
    const float detune = std::exp2(v.detuneCents / 1200);
    const bool doubled = v.detuneCents != 0;
    const bool filtered = v.cutoffHz > 0;
    // Without a cutoff, 1000 only gives the builder a usable value; the filter is then never run.
    Biquad lp = Biquad::lowPass(kFs, filtered ? v.cutoffHz : 1000, v.q);
    const float fmStep = ringStep(v.fmRing);
    // No ring must mean a step of 1: ringStep(0) comes out as 0 and would silence the note after
    // its first sample.
    const float decayStep = v.ring > 0 ? ringStep(v.ring) : 1;
    float p1 = 0, p2 = 0, pm = 0, pv = 0, fm = v.fmIndex, decay = v.gain;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Time comes from the index rather than a running sum, so rounding errors do not build up
        // over a long note.
        const float t = float(i) * (1 / kFs);
        const float e = v.env.at(t, held);
        float f = hz;
        if (v.vibratoSemis > 0 && t > v.vibratoDelay) {
            // Vibrato eases in; a linear pitch bend is exact enough at these depths.
            const float depth = v.vibratoSemis * std::min(1.0f, (t - v.vibratoDelay) * 5);
            // The factor is ln 2 / 12: one semitone up gives 1.0578 where the exact ratio is
            // 1.0595. Full depth is reached 0.2 s after the delay.
            f *= 1 + 0.057762f * depth * sine(advance(pv, v.vibratoHz / kFs));
        }
        const float dt = f * (1 / kFs);
        float s;
        if (v.fmIndex > 0) {
            // The modulator steps from the bent pitch, so its ratio to the note holds through the
            // vibrato.
            const float mod = fm * sine(advance(pm, dt * v.fmRatio));
            s = oscillator<W>(advance(p1, dt) + mod, dt);
            fm *= fmStep;
        } else {
            s = oscillator<W>(advance(p1, dt), dt);
        }
        // Halving the sum keeps two oscillators within the range of one.
        if (doubled) s = (s + oscillator<W>(advance(p2, dt * detune), dt * detune)) * 0.5f;
        if (filtered) {
            // New coefficients every 32 samples, about 0.7 ms, spare the cost of computing them
            // per sample. Sample 0 is included, so the filter starts from the envelope's first
            // value.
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

}  // namespace

std::ptrdiff_t sampleAt(float seconds) {
    return std::ptrdiff_t(std::lround(seconds * kFs));
}

float ringStep(float seconds) {
    // 6.9077553 is ln 1000, and -60 dB is a factor of 1/1000: after `seconds` worth of steps the
    // product is 0.001.
    return std::exp(-6.9077553f / (seconds * kFs));
}

void fadeOut(Buffer& b, float seconds) {
    // A fade longer than the buffer is cut to its size. With n = 4 the last four samples are
    // scaled by 0.75, 0.5, 0.25 and 0.
    const auto n = std::min(b.size(), std::size_t(sampleAt(seconds)));
    for (std::size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= float(i) / float(n);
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
    // Reached only by a value outside the enum, which gives an empty buffer.
    return {};
}

Buffer kick() {
    Buffer out(std::size_t(sampleAt(0.32f)));
    const float ampStep = ringStep(0.3f), sweepStep = ringStep(0.12f);
    float phase = 0, amp = 1, sweep = 1;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float attack = std::min(1.0f, float(i) / (0.0015f * kFs));
        // The pitch drops from 158 Hz to nearly 48 Hz within 0.12 s, while the loudness rings for
        // 0.3 s.
        const float hz = 48 + 110 * sweep;
        out[i] = sine(advance(phase, hz / kFs)) * amp * attack;
        amp *= ampStep;
        sweep *= sweepStep;
    }
    return out;
}

// The filter is taken by value, so its running state ends with this burst and does not reach the
// caller's copy.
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
    // The 185 Hz body dies away in 0.08 s, well before the 0.2 s noise, which leaves the rattle as
    // the tail.
    const float step = ringStep(0.08f);
    float phase = 0, amp = 0.8f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float a = std::min(1.0f, float(i) / (0.001f * kFs));
        out[i] += sine(advance(phase, 185 / kFs)) * amp * a;
        amp *= step;
    }
    return out;
}

Buffer hat(Noise& noise, float ring) {
    // The ring is also the length, so the buffer ends just as the noise reaches -60 dB.
    return burst(noise, Biquad::highPass(kFs, 7000), 0.0008f, ring, ring);
}

Buffer shaker(Noise& noise) {
    // The 12 ms attack is far slower than the hat's 0.8 ms, so the sound swells instead of
    // striking.
    return burst(noise, Biquad::bandPass(kFs, 5500, 1.2f), 0.012f, 0.09f, 0.1f);
}

Buffer rim(Noise& noise) {
    Buffer out = burst(noise, Biquad::bandPass(kFs, 1700, 4), 0.0008f, 0.05f, 0.06f);
    const float step = ringStep(0.04f);
    float phase = 0, amp = 0.5f;
    for (auto& s : out) {
        s += sine(advance(phase, 820 / kFs)) * amp;
        amp *= step;
    }
    return out;
}

Buffer crash(Noise& noise) {
    return burst(noise, Biquad::highPass(kFs, 4500), 0.002f, 1.6f, 1.6f);
}

Buffer clap(Noise& noise, float centreHz) {
    Buffer out(std::size_t(sampleAt(0.16f)));
    Biquad bp = Biquad::bandPass(kFs, centreHz, 1.2f);
    const float slaps[] = {0, 0.008f, 0.017f};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kFs;
        float env = 0;
        for (float s : slaps) {
            // The loudest slap wins rather than the sum, so overlapping slaps and the tail never
            // push the envelope above 1.
            if (t >= s) env = std::max(env, decayTo60dB(t - s, 0.012f));
        }
        if (t >= 0.026f) env = std::max(env, 0.35f * decayTo60dB(t - 0.026f, 0.11f));
        out[i] = bp.process(noise.white()) * env * std::min(1.0f, t / 0.0005f);
    }
    return out;
}

std::ptrdiff_t Loop::at(float beat) const {
    // Rounded from the start of the loop, not from the previous note, so errors do not add up: at
    // 22050 samples a beat, beat 1.5 is sample 33075.
    return std::ptrdiff_t(std::lround(beat * float(spb_)));
}

void Loop::play(const std::vector<Note>& notes, const Voice& v, float legato, Echo echo) {
    std::map<std::pair<float, float>, Buffer> rendered;
    for (const auto& n : notes) {
        // Voice and legato are fixed for the whole call, so pitch and length suffice as the key.
        // Both must match exactly.
        auto [it, fresh] = rendered.try_emplace({n.note, n.beats});
        // Legato changes how long the note is held, not where the next one starts; the release
        // rings on after that.
        if (fresh) it->second = tone(noteHz(n.note), seconds(n.beats * legato), v);
        add(n.beat, it->second);
        if (echo.feedback > 0) {
            add(n.beat + echo.delayBeats, it->second, echo.feedback);
            // The second echo falls off faster than the first: a feedback of 0.5 gives gains of
            // 0.5 and 0.15.
            add(n.beat + 2 * echo.delayBeats, it->second, echo.feedback * echo.feedback * 0.6f);
        }
    }
}

std::vector<Note> phrase(float startBeat, std::initializer_list<std::pair<float, float>> run) {
    std::vector<Note> out;
    float beat = startBeat;
    for (auto [note, beats] : run) {
        // A rest adds no note but still moves the beat: (60, 1), (0, 0.5), (64, 1) from beat 4
        // give notes at 4 and 5.5.
        if (note > 0) out.push_back({beat, note, beats});
        beat += beats;
    }
    return out;
}

}  // namespace cs::synth
