#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

// Dresses the arena each time it becomes active: a random main texture for the pitch surface
// and another for the border. The materials are shared, so everything drawn with them changes.
class ApplyRandomTexture : public cs::Component {
    CS_COMPONENT(ApplyRandomTexture)
public:
    std::shared_ptr<cs::Material> poolCarpet;
    std::vector<std::string> poolCarpets;  // texture names
    std::shared_ptr<cs::Material> poolWood;
    std::vector<std::string> poolWoods;  // texture names

    void fields(cs::FieldVisitor& v) override;

protected:
    void onEnable() override;
};
