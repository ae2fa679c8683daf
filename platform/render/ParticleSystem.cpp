/*
 * Simulates particles on the CPU and works out their current colour and size for whoever draws
 * them. Enabling clears the list and emits the burst; each update then ages and moves the live
 * particles, drops the expired ones and emits what the rate owes. Both paths go through emit,
 * which enforces the particle limit and picks the origin.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace cs {

void ParticleSystem::fields(FieldVisitor& v) {
    v("burst", burst);
    v("rate", rate);
    v("lifetime", lifetime);
    v("speed", speed);
    v("spread", spread);
    v("gravity", gravity);
    v("startSize", startSize);
    v("endSize", endSize);
    v("maxParticles", maxParticles);
}

float ParticleSystem::random01() {
    // xorshift64*: cheap and independent of the engine's random source.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The top 24 bits fill a float's mantissa exactly, so the result runs from 0 to
    // 16777215/16777216 and never reaches 1.
    return float((rng_ * 2685821657736338717ull) >> 40) / float(1 << 24);
}

void ParticleSystem::onEnable() {
    particles_.clear();
    carry_ = 0;
    emit(burst);
}

void ParticleSystem::onDisable() {
    followed_.reset();
    particles_.clear();
}

void ParticleSystem::emit(int n) {
    Transform& t = transform();
    Vec3 dir = (t.rotation() * direction).normalized();
    Vec3 origin = t.position();
    if (!followTag.empty()) {
        // The followed object is looked up again only once it is gone or hidden.
        if (!followed_ || !followed_->activeInHierarchy() || !followed_->compareTag(followTag))
            followed_ = engine().findWithTag(followTag);
        // With no object to follow nothing is emitted, and the count is not saved for later.
        if (!followed_) return;
        origin = followed_->transform().position();
    }
    for (int i = 0; i < n && int(particles_.size()) < maxParticles; ++i) {
        Particle p;
        Vec3 local{(random01() - 0.5f) * emitBox.x, (random01() - 0.5f) * emitBox.y,
                   (random01() - 0.5f) * emitBox.z};
        p.position = worldSpace ? origin + t.rotation() * local : local;
        Vec3 jitter{random01() * 2 - 1, random01() * 2 - 1, random01() * 2 - 1};
        Vec3 v = (dir + jitter * spread).normalized();
        // The factor runs from 0.6 to just under 1.4, so a speed of 10 gives 6 to 14.
        p.velocity = v * (speed * (0.6f + 0.8f * random01()));
        p.life = lifetime * (0.6f + 0.8f * random01());
        p.spin = random01() * 360;
        if (!palette.empty())
            p.tint = palette[std::min(palette.size() - 1, size_t(random01() * palette.size()))];
        particles_.push_back(p);
    }
}

void ParticleSystem::onUpdate() {
    float dt = engine().unscaledDeltaTime();
    if (dt <= 0) return;
    // Exponential decay makes the drag independent of frame rate: 0.5 leaves about 61% of the
    // velocity after one second.
    float keep = std::exp(-drag * dt);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y += gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.spin += 180 * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    // The fraction carries over: a rate of 20 at 60 frames a second adds a third, so about every
    // third frame emits one.
    carry_ += rate * dt;
    int n = int(carry_);
    carry_ -= float(n);
    emit(n);
}

Color ParticleSystem::colorOf(const Particle& p) const {
    float k = std::clamp(p.age / p.life, 0.0f, 1.0f);
    auto mix = [k](float a, float b) { return a + (b - a) * k; };
    return {mix(startColor.r, endColor.r) * p.tint.r, mix(startColor.g, endColor.g) * p.tint.g,
            mix(startColor.b, endColor.b) * p.tint.b, mix(startColor.a, endColor.a) * p.tint.a};
}

float ParticleSystem::sizeOf(const Particle& p) const {
    float k = std::clamp(p.age / p.life, 0.0f, 1.0f);
    return startSize + (endSize - startSize) * k;
}

}  // namespace cs
