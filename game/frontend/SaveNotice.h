#pragma once

#include "platform/core/Component.h"

// Tells the player, while it holds, that the saved keys cannot reach the disk (a read-only,
// full or locked file): what they earn now is kept for this run and saved once it can be.
class SaveNotice : public cs::Component {
    CS_COMPONENT(SaveNotice)
public:
    cs::Ref<cs::GameObject> notice;  // shown while progress cannot be saved

    void fields(cs::FieldVisitor& v) override;

protected:
    void onStart() override { refresh(); }
    void onUpdate() override { refresh(); }

private:
    void refresh();
};
