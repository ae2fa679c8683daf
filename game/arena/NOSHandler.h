#pragma once

#include "platform/audio/SoundSource.h"
#include "platform/core/Component.h"

// The player's car's one boost per level on the key N, and its strike on every ball it touches.
class NOSHandler : public cs::Component {
    CS_COMPONENT(NOSHandler)
public:
    float nosDelay = 3;  // seconds the boost lasts
    float tempNOSValue = 0;
    cs::Ref<cs::GameObject> ballForce;    // shown outside versus levels
    cs::Ref<cs::GameObject> boostFlame;   // the exhaust's flame, shown while the boost runs
    cs::Ref<cs::SoundSource> boostSound;  // played as the boost starts
    float strikePower = 1;                // a strike's speed, as a share of the car's own speed

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<NOSHandler>& ops);

    cs::Sequence startNos();
    bool boostUsed() const { return isInNos; }

protected:
    void onStart() override;
    void onUpdate() override;
    void onCollisionEnter(const cs::Collision& hit) override;

private:
    bool isInNos = false;
};
