#pragma once

#include "platform/core/Component.h"

// Marks a computer car and remembers the spawn point it is put back on.
class RelocatePlayer : public cs::Component {
    CS_COMPONENT(RelocatePlayer)
public:
    cs::Ref<cs::GameObject> spawnPosition;
    void fields(cs::FieldVisitor& v) override { v("spawnPosition", spawnPosition); }
};
