#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Canvas.h"

// Switches the garage canvas between camera-space drawing (so the 3D cars show in front of
// it) and the overlay while the garage is shown.
class PlayerSelectionHandler : public cs::Component {
    CS_COMPONENT(PlayerSelectionHandler)
public:
    cs::Ref<cs::Canvas> selectionCanvas;
    bool reverse = false;

    void fields(cs::FieldVisitor& v) override {
        v("selectionCanvas", selectionCanvas);
        v("reverse", reverse);
    }

protected:
    void onEnable() override { set(!reverse); }
    void onDisable() override { set(reverse); }

private:
    void set(bool cameraSpace) {
        if (selectionCanvas)
            selectionCanvas->mode =
                cameraSpace ? cs::CanvasMode::CameraSpace : cs::CanvasMode::Overlay;
    }
};
