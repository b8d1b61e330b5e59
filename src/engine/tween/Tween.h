// Tweens on game time: a value driven from its start to an end over a duration with an ease.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;

struct TweenState {
    std::weak_ptr<Life> target;
    std::string targetName;
    float duration = 0.0f;
    float delay = 0.0f;
    float elapsed = 0.0f;  // includes the delay
    Ease ease = Ease::OutQuad;
    bool started = false;
    bool active = true;
    bool useRealTime = false;
    int64_t createdFrame = 0;
    std::function<void()> onStart;           // captures the start value
    std::function<void(float eased)> apply;  // writes the value for an eased progress
    std::function<void()> onComplete;
};

// A handle to a running tween; copies refer to the same tween.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}

    Tween& SetEase(Ease e);
    Tween& SetDelay(float seconds);
    Tween& SetUpdate(bool realTime);
    Tween& OnComplete(std::function<void()> fn);
    bool IsActive() const { return s_ && s_->active; }
    // Stops the tween where it is; with complete, jumps to the end and runs the completion.
    void Kill(bool complete = false);
    float Duration() const { return s_ ? s_->duration : 0.0f; }

    // A generic tween of any value: start is read when the tween starts (after any delay).
    template <class V>
    static Tween To(const Object* target, std::function<V()> getter, std::function<void(const V&)> setter, V end,
                    float duration);

    // Transform tweens. Rotation is by Euler angles in degrees, the shortest way unless fully given.
    static Tween Move(Transform& t, const glm::vec3& end, float duration);
    static Tween LocalMove(Transform& t, const glm::vec3& end, float duration);
    static Tween MoveY(Transform& t, float endY, float duration);
    static Tween LocalMoveY(Transform& t, float endY, float duration);
    static Tween Rotate(Transform& t, const glm::vec3& endEuler, float duration);
    static Tween LocalRotate(Transform& t, const glm::vec3& endEuler, float duration);
    static Tween Scale(Transform& t, const glm::vec3& end, float duration);
    static Tween Scale(Transform& t, float end, float duration) { return Scale(t, glm::vec3(end), duration); }
    static Tween Float(const Object* target, std::function<float()> getter, std::function<void(float)> setter,
                       float end, float duration);
    static Tween Color(const Object* target, std::function<glm::vec4()> getter,
                       std::function<void(const glm::vec4&)> setter, const glm::vec4& end, float duration);

    std::shared_ptr<TweenState> State() const { return s_; }

private:
    std::shared_ptr<TweenState> s_;
};

class TweenMgr {
public:
    Tween Add(std::shared_ptr<TweenState> state);
    // Advances every tween; a tween whose target was destroyed is dropped without being touched.
    // Returns how many moved their target (past their delay).
    size_t Advance(float gameDelta, float realDelta, int64_t frame);
    // Kills every running tween without completing it.
    void KillAll();
    // Kills the tweens of one target; returns how many.
    int KillTarget(const Object* target, bool complete = false);
    size_t ActiveCount() const;
    // The eases of the tweens still running, in the order they were made.
    std::vector<Ease> ActiveEases() const;

private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
    std::vector<std::shared_ptr<TweenState>> scratch_;
};

// The running runtime's tweens.
TweenMgr& CurrentTweens();
int64_t CurrentFrame();

template <class V>
Tween Tween::To(const Object* target, std::function<V()> getter, std::function<void(const V&)> setter, V end,
                float duration) {
    auto s = std::make_shared<TweenState>();
    if (target) {
        s->target = target->LifeToken();
        s->targetName = target->DebugName();
    }
    s->duration = duration;
    auto start = std::make_shared<V>();
    s->onStart = [start, getter] { *start = getter(); };
    s->apply = [start, setter, end](float k) { setter(*start + (end - *start) * k); };
    return CurrentTweens().Add(std::move(s));
}

}  // namespace engine
