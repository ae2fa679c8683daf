#pragma once

#include "platform/core/Component.h"

// A keeper car on a dynamic body: it stands broadside just in front of its goal line, drives
// across to where the ball would cross it, steps out to meet a ball close to goal, and clears
// the ball it touches with a strike away from its goal. It never carries the ball: a ball that
// comes to rest on its roof is struck off as well. Driven by its velocity, so what it hits
// feels its motion.
class GoalKeeper : public cs::Component {
    CS_COMPONENT(GoalKeeper)
public:
    cs::Vec3 goalCentre{0, 0, 52};  // middle of the goal line it keeps
    float standOff = 4;             // in front of the line, where it waits
    float reach = 7;                // either side of the middle it goes to block
    float comeOut = 10;             // how far in front of its spot it steps to meet a ball
    float shade = 0.5f;             // share of the ball's offset from the middle it follows
    float speed = 12;               // most it moves, units per second
    float reactionTime = 0.2f;      // seconds between fresh looks at the ball
    float clearSpeed = 24;          // the ball's speed after a clearance
    float clearLift = 0.2f;         // share of the clearance sent upwards
    float cooldown = 0.3f;          // seconds between clearances

    void fields(cs::FieldVisitor& v) override;

    // Where it heads for with the ball at `ball` moving at `ballVelocity` (ground plane).
    cs::Vec3 post(cs::Vec3 ball, cs::Vec3 ballVelocity) const;
    // The ball's velocity after a clearance of a ball at `ball` by a keeper at `keeper`.
    cs::Vec3 clearance(cs::Vec3 keeper, cs::Vec3 ball) const;

protected:
    void onPhysicsStep() override;
    void onCollisionEnter(const cs::Collision& hit) override;

private:
    void clear(cs::GameObject& ball);

    float lookTimer_ = 0;
    float sinceClear_ = 1000;
    cs::Vec3 aim_;
    bool haveAim_ = false;
};
