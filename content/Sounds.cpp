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
#include "platform/audio/Instruments.h"
#include "platform/audio/Synth.h"

namespace cs::content {
namespace {

using namespace synth;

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

// The boost: a jet's whoosh rising through a sweeping band of noise over a growling engine
// whose pitch climbs with it.
Buffer boost() {
    const float length = 1.2f;
    Buffer out(std::size_t(sampleAt(length)));
    Noise noise(83);
    Biquad whoosh = Biquad::bandPass(kFs, 500, 1.4f);
    Biquad growl = Biquad::lowPass(kFs, 700, 1.2f);
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kFs;
        const float rise = std::min(1.0f, t / 0.35f);
        if (i % 32 == 0) whoosh.setBandPass(kFs, 500 + 2200 * rise * rise, 1.4f);
        const float hz = 70 + 110 * rise;
        const float engine = growl.process(synth::saw(advance(phase, hz / kFs), hz / kFs));
        const float env = std::min(1.0f, t / 0.03f) * std::pow(1 - t / length, 1.3f);
        out[i] = (1.4f * whoosh.process(noise.white()) + 0.6f * engine) * env;
    }
    fadeOut(out, 0.02f);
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
        {"boost", boost, 1.2f, -22, 52920},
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
