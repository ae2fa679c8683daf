/*
 * Steers and drives the player's car from two sticks. Each frame the sticks are read as
 * camera-relative headings and tilts and stored; the physics step then turns the car towards them
 * at a limited rate and moves it. A car with a physics body is driven by velocity along its own
 * forward direction, while one without is placed directly, using separate forward, strafe and
 * backward speeds.
 */
#include "game/arena/DualStickShooterCharaMotor.h"

#include <algorithm>
#include <cmath>

#include "game/arena/NOSHandler.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

using namespace cs;

namespace {

// Shortest signed difference from a to b, in degrees.
float deltaAngle(float a, float b) {
    // fmod keeps the sign and stays within one turn, so a single correction is enough: from 350 to
    // 10 gives -340, then 20, a short turn across north.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

// Dropping the height before normalizing keeps a camera that looks down from weakening the forward
// direction.
Vec3 flat(Vec3 v) {
    return Vec3{v.x, 0, v.z}.normalized();
}

}  // namespace

void DualStickShooterCharaMotor::fields(FieldVisitor& v) {
    v("cameraTransform", cameraTransform);
    v("moveHorzAxis", moveHorzAxis);
    v("moveVertAxis", moveVertAxis);
    v("aimHorzAxis", aimHorzAxis);
    v("aimVertAxis", aimVertAxis);
    v("rb", rb);
    v("forwardSpeed", forwardSpeed);
    v("strafeSpeed", strafeSpeed);
    v("backwardSpeed", backwardSpeed);
    v("turnSpeed", turnSpeed);
    v("orientationOffset", orientationOffset);
    v("gravity", gravity);
    v("worldVel", worldVel);
    v("localDir", localDir);
    v("moveTilt", moveTilt);
    v("worldMoveAngle", worldMoveAngle);
    v("worldOrientAngle", worldOrientAngle);
    v("inputMoveAngle", inputMoveAngle);
    v("inputMoveTilt", inputMoveTilt);
    v("inputAimAngle", inputAimAngle);
    v("inputAimTilt", inputAimTilt);
    v("CarSpeed", CarSpeed);
    v("boostShare", boostShare);
}

void DualStickShooterCharaMotor::operations(OperationList<DualStickShooterCharaMotor>& ops) {
    ops.op("MoveOrientation", &DualStickShooterCharaMotor::MoveOrientation);
}

// Degrees from +z towards +x, so (1, 0, 0) gives 90. A direction with almost no ground part gives
// 0.
float DualStickShooterCharaMotor::headingOf(Vec3 d) {
    if (d.x * d.x + d.z * d.z < 0.000001f) return 0;
    return std::atan2(d.x, d.z) * kRadToDeg;
}

DualStickShooterCharaMotor::Stick DualStickShooterCharaMotor::stickToHeading(float x, float y,
                                                                             Vec3 camRight,
                                                                             Vec3 camForward) {
    if (x * x + y * y < 0.000001f) return {};
    Vec3 g = flat(camRight) * x + flat(camForward) * y;
    float len = g.length();
    if (len < 0.0001f) return {};
    // The cap keeps diagonals from exceeding full tilt: (1, 1) has length 1.41 and counts as 1.
    return {headingOf(g), std::min(len, 1.0f)};
}

void DualStickShooterCharaMotor::onEnable() {
    auto cam = Camera::main(engine());
    cameraTransform = cam ? cam->gameObject().self() : Ref<GameObject>();
    worldMoveAngle = worldOrientAngle = headingOf(transform().forward());
    // Must come before MoveOrientation, which chooses between turning the body and the transform
    // by whether rb is set.
    rb = gameObject().getComponent<PhysicsBody>();
    MoveOrientation(worldOrientAngle);
}

void DualStickShooterCharaMotor::onUpdate() {
    Input& in = engine().input();
    // An empty axis name reads as zero, which leaves that axis unused.
    auto axis = [&](const std::string& name) { return name.empty() ? 0.0f : in.axis(name); };
    Vec3 right = Vec3::right(), forward = Vec3::forward();
    if (cameraTransform) {
        right = cameraTransform->transform().right();
        forward = cameraTransform->transform().forward();
    }
    Stick move = stickToHeading(axis(moveHorzAxis), axis(moveVertAxis), right, forward);
    Stick aim = stickToHeading(axis(aimHorzAxis), axis(aimVertAxis), right, forward);
    inputMoveAngle = move.angle;
    inputMoveTilt = move.tilt;
    inputAimAngle = aim.angle;
    inputAimTilt = aim.tilt;
}

void DualStickShooterCharaMotor::onPhysicsStep() {
    float dt = engine().deltaTime();
    float target = 0, t = 0;
    bool hasTarget = false;
    // Aim takes priority over movement for turning, so the car can face one way while the move
    // heading points another.
    if (inputAimTilt > 0.01f) {
        target = inputAimAngle;
        t = inputAimTilt;
        hasTarget = true;
    } else if (inputMoveTilt > 0.01f) {
        target = inputMoveAngle;
        t = inputMoveTilt;
        hasTarget = true;
    }
    if (hasTarget) {
        float d = deltaAngle(worldOrientAngle, target);
        float step = t * turnSpeed * dt;
        // The clamp stops the turn at the target instead of swinging past it. At full tilt, 720
        // degrees per second and a 0.02 s step, the limit is 14.4 degrees.
        worldOrientAngle += std::clamp(d, -step, step);
    }
    if (inputMoveTilt > 0.01f) {
        worldMoveAngle = inputMoveAngle;
        moveTilt = inputMoveTilt;
    } else {
        moveTilt = 0;
    }
    // The move heading as seen from the car: facing 0 and moving towards 90 at full tilt gives (1,
    // 0, 0), pure strafe.
    localDir =
        Quat::angleAxis(worldMoveAngle - worldOrientAngle, Vec3::up()) * Vec3::forward() * moveTilt;
    float s = localDir.z < 0 ? backwardSpeed : forwardSpeed;
    worldVel = Quat::angleAxis(worldOrientAngle, Vec3::up()) *
               Vec3{localDir.x * strafeSpeed, localDir.y, localDir.z * s};
    // With the stick released no velocity is written, so a physics body is left to slow down by
    // physics alone.
    if (inputMoveTilt > 0) MovePosition(transform().position() + worldVel * dt + gravity * dt);
    MoveOrientation(worldOrientAngle);
}

float DualStickShooterCharaMotor::drivingSpeed() const {
    // A running boost has raised forwardSpeed above the value it keeps to put back.
    auto nos = gameObject().getComponent<NOSHandler>();
    // Zero or less counts as no boost, which also protects the division below.
    if (!nos || nos->tempNOSValue <= 0) return CarSpeed;
    float gain = forwardSpeed / nos->tempNOSValue;
    // With forwardSpeed 30, a kept value of 10 and a share of 0.3, the gain is 3 and a CarSpeed of
    // 25 becomes 40.
    return CarSpeed * std::max(0.0f, 1 + boostShare * (gain - 1));
}

void DualStickShooterCharaMotor::MovePosition(Vec3 worldPos) {
    if (rb)
        rb->setVelocity(transform().forward() * drivingSpeed());
    else
        transform().setPosition(worldPos);
}

void DualStickShooterCharaMotor::MoveOrientation(float angle) {
    // The offset is added only here, so worldOrientAngle stays a plain heading for the turning
    // arithmetic.
    Quat q = Quat::angleAxis(orientationOffset + angle, Vec3::up());
    if (rb)
        rb->moveRotation(q);
    else
        transform().setRotation(q);
}
