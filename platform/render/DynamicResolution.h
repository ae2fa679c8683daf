#pragma once

namespace cs {

// Picks the share of the window's width and height the 3D scene is drawn at, frame by frame,
// to hold a frame rate on a rasteriser too slow for it at full size: slow frames step the scale
// down, and once frames have kept to the rate for a while it tries a step back up, waiting
// longer after each step up that had to be taken back. Fed the frames' durations, it keeps no
// clock of its own.
class DynamicResolution {
public:
    struct Tuning {
        double targetSeconds = 1.0 / 60;  // the frame to hold
        float minScale = 0.5f;
        float maxScale = 1;
        float step = 0.1f;            // of the scale, each change
        double settleSeconds = 0.25;  // between two changes
        double probeSeconds = 2;      // of good frames before trying a step up
        double maxProbeSeconds = 16;  // the longest wait after failed steps up
        float startScale = 1;         // the first frames'; below 1, it climbs from there
    };
    DynamicResolution() = default;
    explicit DynamicResolution(Tuning tuning) : tuning_(tuning), scale_(tuning.startScale) {}

    // Takes the duration of the frame just shown; returns the scale to draw the next one at.
    float frame(double seconds);
    float scale() const { return scale_; }
    // The most the scale may reach (the player's setting); the scale follows it down at once.
    void setMaxScale(float maxScale);

private:
    Tuning tuning_;
    float scale_ = 1;
    double average_ = 0;      // smoothed frame time
    double sinceChange_ = 0;  // seconds since the scale last changed
    double goodFor_ = 0;      // seconds of frames within the target
    double slowFor_ = 0;      // seconds of frames over it
    double probeWait_ = 0;    // good seconds needed before the next step up; 0: the default
    bool probing_ = false;    // the last change was a step up still on trial
};

}  // namespace cs
