#pragma once

#include "platform/core/Component.h"
#include "platform/nav/NavAgent.h"

// Drives a computer car through its navigation agent after the ball in play, and tells the
// ball which side touched it. No level template carries it today: the versus cars are driven
// by the vehicle AI controller. It stays for a level template that drives a car along the
// navigation mesh (the ball reads its side on every touch), and its test makes such a car.
class CustomAIHandler : public cs::Component {
    CS_COMPONENT(CustomAIHandler)
public:
    bool isFriendly = false;
    bool isNPCFriendly = false;
    cs::Ref<cs::NavAgent> agent;
    cs::Ref<cs::GameObject> currentTarget;

    void fields(cs::FieldVisitor& v) override;

protected:
    void onEnable() override;
    void onLateUpdate() override;

private:
    cs::Ref<cs::GameObject> closestObject;
};
