#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace cs {

// The parts of a frame, in the order they run.
enum class FramePhase { Input, Physics, Hooks, Sequences, LateHooks, Render, Cleanup, Count };

// Where frame time goes, measured by the engine around each phase of every frame.
struct FrameProfile {
    static constexpr int kPhases = static_cast<int>(FramePhase::Count);

    std::array<double, kPhases> last{};   // seconds spent in each phase of the last frame
    std::array<double, kPhases> total{};  // seconds in each phase since the last reset
    uint64_t frames = 0;                  // frames since the last reset

    static const char* phaseName(FramePhase phase);
    double lastFrameSeconds() const;
    // Mean microseconds a frame for one phase since the last reset.
    double meanMicros(FramePhase phase) const;
    // One line a phase with its mean, for logs and benchmarks.
    std::string summary() const;
    void reset() { *this = FrameProfile{}; }
};

}  // namespace cs
