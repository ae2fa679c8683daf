#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Building blocks for the sounds the game makes in code. Everything is deterministic: the
// noise has its own seed and nothing reads the clock.
namespace cs::synth {

inline constexpr float kPi = 3.14159265358979f;

// MIDI note number to hertz: 69 is A4 = 440 Hz, 60 is middle C.
float noteHz(float note);

// Oscillators take the phase in cycles; any value works, only the fraction counts. `dt` is the
// phase step per sample (hertz / sample rate): the edges of square and saw are rounded over
// about one sample so high notes do not fold back into harsh aliases.
float sine(float phase);
float triangle(float phase);
float square(float phase, float dt);
float saw(float phase, float dt);

// Adds `dt` to a phase kept in [0, 1) and returns the phase before the step.
inline float advance(float& phase, float dt) {
    const float p = phase;
    phase += dt;
    phase -= float(int(phase));
    return p;
}

// Xorshift32: cheap, the same on every platform, never std::rand.
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : state_(seed ? seed : 0x9e3779b9u) {}
    uint32_t next();
    float white();    // uniform in [-1, 1)
    float uniform();  // uniform in [0, 1)
    float pink();     // about -3 dB an octave, roughly within [-1, 1]

private:
    uint32_t state_;
    float p0_ = 0, p1_ = 0, p2_ = 0;
};

// Attack, decay and release in seconds; sustain is a level. Linear segments.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 1;
    float release = 0.05f;

    // Level `t` seconds after note-on, for a note released `held` seconds after note-on.
    float at(float t, float held) const;
    float length(float held) const { return held + release; }
};

// Exponential decay to -60 dB over `seconds`, the shape of anything struck or plucked.
float decayTo60dB(float t, float seconds);

class OnePole {
public:
    static OnePole lowPass(float sampleRate, float hz);
    float lowPass(float x) { return z_ += a_ * (x - z_); }
    float highPass(float x) { return x - lowPass(x); }

private:
    float a_ = 1, z_ = 0;
};

// Second order filter after the Audio EQ Cookbook; the setters keep the state so a filter
// can sweep while it runs.
class Biquad {
public:
    static Biquad lowPass(float sampleRate, float hz, float q = 0.7071f);
    static Biquad highPass(float sampleRate, float hz, float q = 0.7071f);
    static Biquad bandPass(float sampleRate, float hz, float q = 1);  // 0 dB at the centre

    void setLowPass(float sampleRate, float hz, float q = 0.7071f);
    void setHighPass(float sampleRate, float hz, float q = 0.7071f);
    void setBandPass(float sampleRate, float hz, float q = 1);
    float process(float x);

private:
    void set(float b0, float b1, float b2, float a0, float a1, float a2);
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

using Buffer = std::vector<float>;

// Adds `src * gain` into `dst` from sample `at` on. With `wrap` what runs past the end comes
// round to the start, which is how a loop hears the tails of its last notes; without it
// the overflow is dropped.
void mix(Buffer& dst, const Buffer& src, std::ptrdiff_t at, float gain = 1, bool wrap = false);

// Identity up to a knee, then bends smoothly towards +-1 and never reaches it.
float softClip(float x);

// Scales the loudest sample to 1 * `drive`, soft-clips, then scales the result to `peakDb`
// below full scale. Drive above 1 squeezes the peaks for a denser sound. Silence stays silent.
std::vector<int16_t> toPcm(const Buffer& mix, float peakDb = -1, float drive = 1);

}  // namespace cs::synth
