#pragma once

#include "platform/core/Component.h"
#include "platform/physics/PhysicsMaterial.h"

// The ball: remembers whether it has scored, handles the player's first touch after each
// relocation and runs the goal celebration.
class PortingStatus : public cs::Component {
    CS_COMPONENT(PortingStatus)
public:
    bool hasBeenPorted = false;
    int32_t totalPoints = 0;
    float movementForce = 0;
    cs::Ref<cs::GameObject> lastCollidedWith;
    bool hasPlayerStruckBall = false;
    bool nowRespawn = false;
    bool once = false;
    cs::PhysicsMaterialRef woodMat;  // the ball's surface in versus levels

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<PortingStatus>& ops);

    cs::Sequence show_particales();

protected:
    void onStart() override;
    void onCollisionEnter(const cs::Collision& hit) override;
    void onTriggerEnter(cs::Collider& other) override;
};
