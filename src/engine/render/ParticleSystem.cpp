// Particle emission and motion.
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderRegistry.h"

namespace engine {
// Runs a particle effect on the CPU. Play resets the clock and emits the burst; each Update then
// has Simulate move and age the particles, drop the dead and emit at the set rate until duration
// runs out. Particles live in world space, so those already emitted do not follow the object.
// RenderQueue reads them through Particles(), SizeOf and ColorOf.
void ParticleSystem::Awake() {
    runtime().Render().particles.Add(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDestroy() {
    runtime().Render().particles.Remove(this);
    if (textureHandle_.Valid()) runtime().Assets().Release(textureHandle_);
}

void ParticleSystem::Play() {
    // Shown until a frame finds otherwise: its settings may have been written since it was last looked at.
    lookedIn_ = kNotLooked;
    playing_ = true;
    elapsed_ = 0.0f;
    emitCarry_ = 0.0f;
    Emit(burst);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    const glm::mat4 world = transform().WorldMatrix();
    // The cap cuts a request short: with 490 alive and a maximum of 500, a burst of 20 adds 10.
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
        glm::vec3 dir(random_.Value() * 2 - 1, random_.Value() * 2 - 1, random_.Value() * 2 - 1);
        // A vector this close to zero has no usable direction, and normalizing zero would give
        // NaN.
        if (glm::length(dir) < 1e-3f) dir = glm::vec3(0, 1, 0);
        dir = glm::normalize(dir);
        glm::vec3 local;
        switch (shape) {
            case ParticleShape::Sphere: local = dir * radius * random_.Value(); break;
            case ParticleShape::Box:
                // Each axis spans -radius to +radius, so radius is half the box's side.
                local = glm::vec3(random_.Value() - 0.5f, random_.Value() - 0.5f, random_.Value() - 0.5f) * radius * 2.0f;
                break;
            case ParticleShape::Ring: {
                const float a = random_.Value() * 6.2831853f;
                local = glm::vec3(std::cos(a), 0, std::sin(a)) * radius;
                // Ring particles fly outward and up; a wider ring gives a flatter path. Radius 0.5
                // sends them out at 45 degrees, radius 2 at about 14.
                dir = glm::normalize(local + glm::vec3(0, 0.5f, 0));
                break;
            }
        }
        // Applied after dir is settled, so it stretches where particles start but not where they
        // head.
        local *= shapeScale;
        Particle p;
        p.position = glm::vec3(world * glm::vec4(local, 1.0f));
        // The w of 0 leaves out the object's translation but keeps its rotation and scale, so a
        // scaled object also throws its particles faster or slower.
        p.velocity = glm::vec3(world * glm::vec4(dir * speed * (0.5f + 0.5f * random_.Value()), 0.0f));
        p.age = 0.0f;
        p.lifetime = lifetime * (0.7f + 0.3f * random_.Value());
        p.size = size * (0.6f + 0.4f * random_.Value());
        p.spin = random_.Value() * 6.2831853f;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    while (dt > kLongestStep) {
        Step(kLongestStep);
        dt -= kLongestStep;
    }
    Step(dt);
}

void ParticleSystem::Step(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    elapsed_ += dt;
    emitCarry_ += rate * dt;
    const int n = int(emitCarry_);
    emitCarry_ -= float(n);
    if (n > 0) Emit(n);
    if (elapsed_ >= duration) {
        if (loop) {
            elapsed_ -= duration;
            Emit(burst);
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::Update() {
    if (particles_.empty() && !playing_) return;
    // Under the level-complete panel the finished sticks' glow goes on unseen and lets the loop sleep.
    if (!CoveredOnScreen()) runtime().MarkMaybeChanged();
    Simulate(runtime().time().DeltaTime());
}

bool ParticleSystem::CoveredOnScreen() const {
    const uint64_t look = runtime().Render().looks;
    return look != 0 && lookedIn_ != kNotLooked && (lookedIn_ != look || !shownInLook_);
}

void ParticleSystem::Reach(glm::vec3& lo, glm::vec3& hi) const {
    lo = glm::vec3(1e30f);
    hi = glm::vec3(-1e30f);
    // A billboard's corners lie within half its diagonal of its centre. Along an axis a particle
    // goes v t + g t² / 2 while its size goes linearly: the farthest a corner gets on the side the
    // pull does not hold back is at the start or the end of its life (a convex function of time),
    // and on the other side no farther than without the pull.
    constexpr float kCorner = 0.7072f;
    auto extend = [&](int i, float at, float go, float rest, float startSize, float endSize) {
        const float pull = 0.5f * gravity[i] * rest * rest;
        hi[i] = std::max(hi[i], at + std::max(kCorner * startSize, go + std::max(pull, 0.0f) + kCorner * endSize));
        lo[i] = std::min(lo[i], at - std::max(kCorner * startSize, go - std::min(pull, 0.0f) + kCorner * endSize));
    };
    const float sizeFactor = size > 1e-6f ? endSize / size : 0.0f;
    for (const Particle& p : particles_) {
        const float rest = std::max(0.0f, p.lifetime - p.age);
        for (int i = 0; i < 3; ++i) {
            // Its own velocity: the end of its path on each side, as far as it goes that way.
            const float run = p.velocity[i] * rest;
            const float now = SizeOf(p), last = p.size * sizeFactor;
            const float pull = 0.5f * gravity[i] * rest * rest;
            hi[i] = std::max(hi[i], p.position[i] + std::max(kCorner * now, run + std::max(pull, 0.0f) + kCorner * last));
            lo[i] = std::min(lo[i], p.position[i] + std::min(-kCorner * now, run + std::min(pull, 0.0f) - kCorner * last));
        }
    }
    if (!playing_) return;
    const glm::mat4 world = transform().WorldMatrix();
    // Emitted from within the shape's box, in any direction at up to `speed`: through the world
    // matrix a ball becomes an ellipsoid, whose extent along a world axis is that row's length.
    const glm::vec3 half = glm::abs(shapeScale) * radius;
    const glm::mat3 m(world);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 row(m[0][i], m[1][i], m[2][i]);
        const float from = glm::dot(glm::abs(row), half);
        const float run = std::abs(speed) * glm::length(row) * lifetime;
        // The shape's far side on each side (each call's other side lies within the other's).
        extend(i, world[3][i] + from, run, lifetime, size, std::max(endSize, 0.0f));
        extend(i, world[3][i] - from, run, lifetime, size, std::max(endSize, 0.0f));
    }
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return glm::mix(startColor, endColor, t);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    // endSize is scaled by the particle's own share of size. With size 0.15 and endSize 0.3, a
    // particle born at 0.09 (0.6 of size) ends at 0.18.
    return p.size * (1.0f - t) + endSize * t * (p.size / std::max(size, 1e-6f));
}

void ParticleSystem::Load(PropReader& p) {
    p.Float("duration", duration);
    p.Bool("loop", loop);
    p.Bool("playOnAwake", playOnAwake);
    p.Float("rate", rate);
    p.Int("burst", burst);
    p.Int("maxParticles", maxParticles);
    p.Float("lifetime", lifetime);
    p.Float("speed", speed);
    p.Float("size", size);
    p.Float("endSize", endSize);
    p.Color("startColor", startColor);
    p.Color("endColor", endColor);
    p.Vec3("gravity", gravity);
    std::string s;
    if (p.String("shape", s)) {
        if (s == "sphere")
            shape = ParticleShape::Sphere;
        else if (s == "box")
            shape = ParticleShape::Box;
        else if (s == "ring")
            shape = ParticleShape::Ring;
        else
            p.Fail("shape", "unknown shape \"" + s + "\"");
    }
    p.Float("radius", radius);
    p.Vec3("shapeScale", shapeScale);
    p.Bool("additive", additive);
    p.Int("layer", layer);
    if (layer < 0 || layer > 31) p.Fail("layer", "a layer is 0..31");
    if (p.String("texture", s)) {
        // The handle is held for the component's life and released in OnDestroy, which checks
        // Valid() because an effect may have no texture.
        textureHandle_ = runtime().Assets().Load<Texture>(s);
        texture = textureHandle_.As<Texture>();
        if (!texture) p.Fail("texture", "no texture at \"" + s + "\"");
    }
}

}  // namespace engine
