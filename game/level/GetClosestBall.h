#pragma once

#include "platform/core/Component.h"
#include "platform/vehicle/VehicleAIController.h"

// Keeps its car's computer driver chasing a ball: the first one in play.
class GetClosestBall : public cs::Component {
    CS_COMPONENT(GetClosestBall)
public:
    int32_t currentScore = 0;
    cs::Ref<cs::VehicleAIController> ai;

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<GetClosestBall>& ops);

    void AssignTarget();
    cs::Ref<cs::GameObject> GetNearestTarget();

protected:
    void onStart() override;
    void onUpdate() override;

private:
    cs::Ref<cs::GameObject> ball_;  // the ball last found
};
