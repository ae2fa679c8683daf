#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Color.h"

namespace cs {

enum class LightType { Directional, Point };

// A light the renderer shades the scene with. The first active directional light is the sun:
// it shines from `toLight`, casts the shadows within its shadow box and brings the sky and
// ground fill. Point lights shine from their object's position, fading with distance; the
// first two are drawn.
class Light : public Component {
    CS_COMPONENT(Light)
public:
    LightType type = LightType::Directional;
    Color color = Color::white();

    // The sun's direction towards it, and its fill from above and below.
    Vec3 toLight{0, 1, 0};
    Color skyColor = Color::black();
    Color groundColor = Color::black();
    // The box its shadow map covers: `shadowHalfWidth` across (x) and `shadowHalfHeight` along
    // (z) round `shadowCentre`, seen from `shadowDistance` along `toLight`, from `shadowNear`
    // to `shadowFar` away.
    Vec3 shadowCentre;
    float shadowDistance = 150;
    float shadowHalfWidth = 60, shadowHalfHeight = 85;
    float shadowNear = 40, shadowFar = 300;

    void fields(FieldVisitor& v) override {
        bool point = type == LightType::Point;
        v("point", point);
        type = point ? LightType::Point : LightType::Directional;
        v("toLight", toLight);
        v("shadowCentre", shadowCentre);
        v("shadowDistance", shadowDistance);
        v("shadowHalfWidth", shadowHalfWidth);
        v("shadowHalfHeight", shadowHalfHeight);
        v("shadowNear", shadowNear);
        v("shadowFar", shadowFar);
    }
};

}  // namespace cs
