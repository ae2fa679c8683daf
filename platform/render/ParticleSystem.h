#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Color.h"

namespace cs {

// Sprites thrown out of a box while the object is active: a burst on activation and a steady
// rate after, each particle fading from its start to its end colour and size. It draws from a
// random source of its own so effects never change the game's random sequence.
class ParticleSystem : public Component {
    CS_COMPONENT(ParticleSystem)
public:
    struct Particle {
        Vec3 position, velocity;
        float age = 0, life = 1, spin = 0;
        Color tint = Color::white();
    };

    int32_t burst = 60;       // particles on activation
    float rate = 20;          // particles per second after
    float lifetime = 2;       // seconds
    float speed = 10;         // along the emit direction
    float spread = 0.5f;      // 0 straight, 1 any direction in the hemisphere
    float gravity = -9.8f;    // acceleration on y
    float drag = 0.5f;        // per second
    Vec3 emitBox{1, 1, 1};    // size of the box particles start in
    Vec3 direction{0, 1, 0};  // local emit direction
    bool worldSpace = true;   // particles stay where they were thrown as the object moves
    float startSize = 0.6f, endSize = 0.2f;
    Color startColor = Color::white(), endColor = {1, 1, 1, 0};
    std::vector<Color> palette;  // when set, each particle's tint is picked from it
    int32_t maxParticles = 600;
    bool round = true;  // soft dots; false draws paper squares (confetti)
    // When set, particles start round the first active object with this tag (a trail).
    std::string followTag;

    void fields(FieldVisitor& v) override;
    const std::vector<Particle>& particles() const { return particles_; }
    // Colour and size of a particle now.
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

private:
    void emit(int n);
    float random01();

    std::vector<Particle> particles_;
    Ref<GameObject> followed_;  // the object with followTag last found
    float carry_ = 0;
    uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace cs
