#pragma once

#include "platform/core/Component.h"
#include "platform/nav/NavAgent.h"

// Drives a computer car through its navigation agent after the ball in play, and tells the
// ball which side touched it.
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
