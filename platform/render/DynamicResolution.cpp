#include "platform/render/DynamicResolution.h"

#include <algorithm>

namespace cs {

void DynamicResolution::setMaxScale(float maxScale) {
    tuning_.maxScale = std::max(tuning_.minScale, maxScale);
    scale_ = std::min(scale_, tuning_.maxScale);
}

float DynamicResolution::frame(double seconds) {
    if (!(seconds > 0)) return scale_;
    // Smoothed over about ten frames, a hitch counting as two frames at most, and only slowness
    // that lasts moves the scale.
    const double sample = std::min(seconds, tuning_.targetSeconds * 2);
    average_ = average_ == 0 ? sample : average_ + (sample - average_) * 0.1;
    sinceChange_ += seconds;
    // Until a step up fails it climbs briskly.
    if (probeWait_ == 0) probeWait_ = tuning_.settleSeconds * 2;
    // A little slack: a display's frame is never timed exactly.
    const bool slow = average_ > tuning_.targetSeconds * 1.05;
    goodFor_ = slow ? 0 : goodFor_ + seconds;
    slowFor_ = slow ? slowFor_ + seconds : 0;
    if (sinceChange_ < tuning_.settleSeconds) return scale_;

    if (slowFor_ >= tuning_.settleSeconds && scale_ > tuning_.minScale) {
        if (probing_)
            probeWait_ = std::clamp(probeWait_ * 2, tuning_.probeSeconds, tuning_.maxProbeSeconds);
        probing_ = false;
        scale_ = std::max(tuning_.minScale, scale_ - tuning_.step);
        sinceChange_ = 0;
        slowFor_ = 0;
    } else if (!slow && scale_ < tuning_.maxScale && goodFor_ >= probeWait_) {
        // A step up is on trial until the next wait is over.
        probing_ = true;
        scale_ = std::min(tuning_.maxScale, scale_ + tuning_.step);
        sinceChange_ = 0;
        goodFor_ = 0;
    } else if (probing_ && sinceChange_ >= tuning_.probeSeconds) {
        probing_ = false;  // the step up held
        probeWait_ = std::min(probeWait_, tuning_.probeSeconds);
    }
    return scale_;
}

}  // namespace cs
