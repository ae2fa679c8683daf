/*
 * Turns the accumulated seconds of each phase into means and a printable table. summary() visits
 * the phases by index, asks meanMicros() for each, and adds up those means for its closing line.
 */
#include "platform/core/FrameProfile.h"

#include <cstdio>

namespace cs {

const char* FrameProfile::phaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Input:
            return "input";
        case FramePhase::Physics:
            return "physics";
        case FramePhase::Hooks:
            return "hooks";
        case FramePhase::Sequences:
            return "sequences";
        case FramePhase::LateHooks:
            return "late hooks";
        case FramePhase::Render:
            return "render";
        case FramePhase::Cleanup:
            return "cleanup";
        // Count is the number of phases, not a phase, so it gets the same "?" as a value outside
        // the enum.
        case FramePhase::Count:
            break;
    }
    return "?";
}

double FrameProfile::lastFrameSeconds() const {
    double sum = 0;
    for (double s : last) sum += s;
    return sum;
}

double FrameProfile::meanMicros(FramePhase phase) const {
    // With 0.5 s in total over 100 frames this gives 5000. Before the first frame it returns 0
    // instead of dividing by zero.
    return frames ? total[static_cast<int>(phase)] * 1e6 / double(frames) : 0;
}

std::string FrameProfile::summary() const {
    std::string out;
    double sum = 0;
    for (int i = 0; i < kPhases; ++i) {
        auto phase = static_cast<FramePhase>(i);
        double us = meanMicros(phase);
        sum += us;
        char line[96];
        std::snprintf(line, sizeof line, "  %-10s %9.2f us/frame\n", phaseName(phase), us);
        out += line;
    }
    char line[96];
    std::snprintf(line, sizeof line, "  %-10s %9.2f us/frame over %llu frames\n", "all", sum,
                  static_cast<unsigned long long>(frames));
    return out + line;
}

}  // namespace cs
