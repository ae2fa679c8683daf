#pragma once

#include "platform/core/Component.h"

// A goal mouth's trigger volume: scores a ball that enters it and starts the relocation.
class BallPortingDetection : public cs::Component {
    CS_COMPONENT(BallPortingDetection)
public:
    cs::Ref<cs::GameObject> ballSpawnPoint;
    bool isNPCGoal = false;     // the opposing team's goal
    bool isPlayerGoal = false;  // the player's own goal

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<BallPortingDetection>& ops);

    void RotatePlayer();

protected:
    void onTriggerEnter(cs::Collider& other) override;
};
