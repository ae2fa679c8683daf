#pragma once

#include "platform/core/Component.h"

namespace cs {
class PhysicsBody;
class VehicleController;
}  // namespace cs

// Keeps a computer car in the game: a car off its wheels or standing on another car is set
// back down upright on the felt beside it, and a car that has driven into a goal recess
// without the ball backs and turns its way out instead of trying to line up from inside the
// net. Runs after the car's driver in each physics step, so its inputs win while it steers.
class StayInPlay : public cs::Component {
    CS_COMPONENT(StayInPlay)
public:
    float tippedFor = 0.7f;      // seconds off its wheels before it is set down upright
    float onACarFor = 0.3f;      // seconds standing on another car before it is moved off
    float inRecessFor = 0.4f;    // seconds in a recess without the ball before it leaves
    float pitchHalfLength = 52;  // the goal lines
    float goalHalfWidth = 9;     // the recesses behind them
    float rideHeight = 1.0f;     // of the car's origin over the ground, set down upright

    void fields(cs::FieldVisitor& v) override;
    bool leavingRecess() const { return leaving_; }

protected:
    void onPhysicsStep() override;

private:
    void setDown(cs::PhysicsBody& body, cs::Vec3 awayFrom, bool shiftAside);
    void steerOutOfRecess(cs::VehicleController& vc, float side);

    float tipped_ = 0, onCar_ = 0, recess_ = 0;
    float blocked_ = 0, switched_ = 0;  // leaving a recess: how long stuck, how long reversed
    bool leaving_ = false;
    bool wasRighting_ = false;
};
