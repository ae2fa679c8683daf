#pragma once

#include <string>

#include "platform/core/Component.h"

// A loading indicator: cycles its object's image through four pictures, half a second each.
class LoadingImageBar : public cs::Component {
    CS_COMPONENT(LoadingImageBar)
public:
    std::string l1, l2, l3, l4;

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<LoadingImageBar>& ops);

    cs::Sequence LoadingImage();

protected:
    void onStart() override { startSequence(LoadingImage()); }
};
