// A CPU particle effect: emits billboards from a shape, moves them on game time, fades them out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/AssetSystem.h"
#include "engine/core/Component.h"
#include "engine/platform/Random.h"
#include "engine/render/Texture.h"

namespace engine {

enum class ParticleShape { Sphere, Box, Ring };

struct Particle {
    glm::vec3 position;  // world
    glm::vec3 velocity;
    float age;
    float lifetime;
    float size;
    float spin;
};

class ParticleSystem : public Component {
public:
    float duration = 1.0f;  // seconds of emission per play
    bool loop = false;
    bool playOnAwake = false;
    float rate = 0.0f;  // particles per second while emitting
    int burst = 20;     // particles emitted at once when play starts
    int maxParticles = 500;
    float lifetime = 0.8f;
    float speed = 2.0f;
    float size = 0.15f;
    float endSize = 0.0f;  // size at the end of life
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    glm::vec3 gravity{0.0f, -3.0f, 0.0f};
    ParticleShape shape = ParticleShape::Sphere;
    float radius = 0.5f;
    glm::vec3 shapeScale{1.0f};  // stretches the emission shape (a finished stick's glow follows its height)
    bool additive = true;
    int layer = 0;  // as a mesh renderer's
    std::shared_ptr<Texture> texture;
    bool drawnOnCanvas = false;  // set by a UiParticles beside it: the screen draws it, the 3D pass not

    void Play();
    // Ends emission; live particles finish their lives unless clear.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& Particles() const { return particles_; }
    glm::vec4 ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    // Advances the effect; the component's Update calls it with the game delta, in steps of at most
    // kLongestStep (after the loop slept, the effect goes on as if it had not).
    void Simulate(float dt);
    static constexpr float kLongestStep = 1.0f / 30.0f;

    // A box (world space) that holds every particle it has and every one it may still emit before a
    // change of its own (its transform or settings) or a Play: where it can show at all.
    void Reach(glm::vec3& lo, glm::vec3& hi) const;
    // Whether the frame last worked out found its reach shown in no camera (wholly under opaque
    // screen elements, or out of view): then it shows nothing and does not keep the loop awake. A
    // change of anything else works the frame out again.
    bool CoveredOnScreen() const;
    // From the frame's queues: one camera's look at it (see RenderRegistry::looks).
    void Looked(uint64_t look, bool shown) {
        if (lookedIn_ != look) {
            lookedIn_ = look;
            shownInLook_ = false;
        }
        shownInLook_ = shownInLook_ || shown;
    }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnDisable() override { Stop(true); }
    void Load(PropReader& props) override;

private:
    void Emit(int count);
    void Step(float dt);
    static constexpr uint64_t kNotLooked = ~uint64_t(0);
    uint64_t lookedIn_ = kNotLooked;
    bool shownInLook_ = false;
    std::vector<Particle> particles_;
    bool playing_ = false;
    float elapsed_ = 0.0f;
    float emitCarry_ = 0.0f;
    Random random_{0x5eed};
    AssetHandle textureHandle_;
};

}  // namespace engine
