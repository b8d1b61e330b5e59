// The tween service.
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"

namespace engine {

// Runs timed changes of transforms and plain values. The factory methods pack a target, closures
// and a duration into a shared state; TweenMgr keeps that state in its list while the returned
// Tween handle edits the same one, so settings chained after creation still count. Once per frame
// Advance adds time, waits out the delay, calls onStart once, applies the eased progress and
// finally calls onComplete. Killing just clears the active flag, and the next Advance drops the
// entry.
TweenMgr& CurrentTweens() { return Runtime::Current().Tweens(); }
int64_t CurrentFrame() { return Runtime::Current().time().FrameCount(); }

Tween& Tween::SetEase(Ease e) {
    // A handle without a state ignores every setter, so chains need no check.
    if (s_) s_->ease = e;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    // Advance subtracts the delay from the total elapsed time, so changing it on a running tween
    // shifts its progress.
    if (s_) s_->delay = seconds;
    return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
    if (s_) s_->useRealTime = realTime;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    // Replaces an earlier callback rather than adding to it.
    if (s_) s_->onComplete = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    if (!s_ || !s_->active) return;
    // Cleared before any callback runs, so a callback that kills this same tween returns at the
    // check above and completion is not repeated.
    s_->active = false;
    if (!complete) return;
    auto target = s_->target.lock();
    if (s_->target.expired() == false && target && target->alive) {
        // A tween killed during its delay has not read its start values yet, so onStart must come
        // before the jump to the end.
        if (!s_->started && s_->onStart) s_->onStart();
        if (s_->apply) s_->apply(1.0f);
    }
    // Outside the target check: completion is reported even when the target is gone, whereas
    // Advance drops such a tween without calling it.
    if (s_->onComplete) s_->onComplete();
}

namespace {

Tween TransformTween(Transform& t, std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
                     const glm::vec3& end, float duration) {
    return Tween::To<glm::vec3>(t.gameObject(), std::move(get), std::move(set), end, duration);
}

}  // namespace

Tween Tween::Move(Transform& t, const glm::vec3& end, float duration) {
    // The closures keep the bare pointer, so they must not run once the transform is gone.
    Transform* p = &t;
    return TransformTween(t, [p] { return p->Position(); }, [p](const glm::vec3& v) { p->SetPosition(v); }, end,
                          duration);
}

Tween Tween::LocalMove(Transform& t, const glm::vec3& end, float duration) {
    Transform* p = &t;
    return TransformTween(t, [p] { return p->localPosition; }, [p](const glm::vec3& v) { p->SetLocalPosition(v); },
                          end, duration);
}

Tween Tween::MoveY(Transform& t, float endY, float duration) {
    Transform* p = &t;
    return Float(t.gameObject(), [p] { return p->Position().y; },
                 [p](float y) {
                     // The position is read afresh on each step and only y replaced, so something
                     // else can move x and z meanwhile.
                     glm::vec3 v = p->Position();
                     v.y = y;
                     p->SetPosition(v);
                 },
                 endY, duration);
}

Tween Tween::LocalMoveY(Transform& t, float endY, float duration) {
    Transform* p = &t;
    return Float(t.gameObject(), [p] { return p->localPosition.y; }, [p](float y) {
                     glm::vec3 at = p->localPosition;
                     at.y = y;
                     p->SetLocalPosition(at);
                 }, endY,
                 duration);
}

namespace {

// Euler tweens go from the current angles to the end by the shortest turn on each axis.
Tween EulerTween(Transform& t, bool local, const glm::vec3& endEuler, float duration) {
    Transform* p = &t;
    auto s = std::make_shared<TweenState>();
    s->target = t.gameObject()->LifeToken();
    s->targetName = t.gameObject()->Name();
    s->duration = duration;
    // Shared because onStart and apply are separate closures: what onStart writes here is what
    // apply reads later.
    auto from = std::make_shared<glm::vec3>();
    auto to = std::make_shared<glm::vec3>(endEuler);
    s->onStart = [p, local, from, to, endEuler] {
        *from = local ? p->LocalEulerAngles() : p->EulerAngles();
        for (int i = 0; i < 3; ++i) {
            // From 350 to 10 the difference is -340, which becomes 20, so the axis runs up to 370
            // instead of turning back. Whole turns vanish: 0 to 360 does not move.
            float d = std::fmod(endEuler[i] - (*from)[i], 360.0f);
            if (d > 180.0f) d -= 360.0f;
            if (d < -180.0f) d += 360.0f;
            (*to)[i] = (*from)[i] + d;
        }
    };
    s->apply = [p, local, from, to](float k) {
        // k may pass 1 or fall below 0 with back and elastic curves, and the angles then
        // overshoot.
        glm::vec3 e = *from + (*to - *from) * k;
        if (local)
            p->SetLocalEulerAngles(e);
        else
            p->SetEulerAngles(e);
    };
    return CurrentTweens().Add(std::move(s));
}

}  // namespace

Tween Tween::Rotate(Transform& t, const glm::vec3& endEuler, float duration) {
    return EulerTween(t, false, endEuler, duration);
}

Tween Tween::LocalRotate(Transform& t, const glm::vec3& endEuler, float duration) {
    return EulerTween(t, true, endEuler, duration);
}

Tween Tween::Scale(Transform& t, const glm::vec3& end, float duration) {
    Transform* p = &t;
    return TransformTween(t, [p] { return p->localScale; }, [p](const glm::vec3& v) { p->SetLocalScale(v); }, end,
                          duration);
}

Tween Tween::Float(const Object* target, std::function<float()> getter, std::function<void(float)> setter, float end,
                   float duration) {
    return To<float>(target, std::move(getter), [setter](const float& v) { setter(v); }, end, duration);
}

Tween Tween::Color(const Object* target, std::function<glm::vec4()> getter,
                   std::function<void(const glm::vec4&)> setter, const glm::vec4& end, float duration) {
    return To<glm::vec4>(target, std::move(getter), std::move(setter), end, duration);
}

Tween TweenMgr::Add(std::shared_ptr<TweenState> state) {
    // Advance compares this stamp with its own frame number, so both must come from the same
    // counter.
    state->createdFrame = CurrentFrame();
    tweens_.push_back(state);
    return Tween(std::move(state));
}

size_t TweenMgr::Advance(float gameDelta, float realDelta, int64_t frame) {
    size_t applied = 0;
    scratch_.clear();
    // Leaves tweens_ empty to collect both the survivors and whatever callbacks add, so the list
    // being walked does not grow underneath the loop.
    scratch_.swap(tweens_);
    for (size_t i = 0; i < scratch_.size(); ++i) {
        auto s = scratch_[i];
        if (!s->active) continue;
        auto target = s->target.lock();
        // An empty name marks a tween without a target, which runs on with no life check.
        const bool hasTarget = !s->targetName.empty();
        if (hasTarget && (!target || !target->alive)) {
            s->active = false;  // the target is gone: die without touching it
            continue;
        }
        // A tween made during this frame starts moving on the next one.
        if (s->createdFrame >= frame) {
            tweens_.push_back(s);
            continue;
        }
        // The delay counts on the same clock as the movement. With a delay of 0.5 and steps of
        // 0.2, the third step brings elapsed to 0.6 and the movement starts 0.1 in, losing no
        // time.
        s->elapsed += s->useRealTime ? realDelta : gameDelta;
        if (s->elapsed < s->delay) {
            tweens_.push_back(s);
            continue;
        }
        try {
            if (!s->started) {
                s->started = true;
                if (s->onStart) s->onStart();
            }
            const float run = s->elapsed - s->delay;
            // Testing the duration first keeps a zero one out of the division below. The small
            // slack absorbs rounding in the summed steps, and the last step uses exactly 1.
            const bool done = s->duration <= 0.0f || run >= s->duration - 1e-6f;
            const float k = done ? 1.0f : Evaluate(s->ease, run / s->duration);
            ++applied;
            if (s->apply) s->apply(k);
            if (done) {
                // Cleared first, so a Kill from inside onComplete does nothing.
                s->active = false;
                if (s->onComplete) s->onComplete();
                continue;
            }
        } catch (const std::exception& e) {
            // A throwing callback ends its own tween; the rest of the list still advances.
            s->active = false;
            Log::Error("exception in tween of " + s->targetName + ": " + e.what());
            continue;
        }
        tweens_.push_back(s);
    }
    // Tweens added by completion callbacks went straight into tweens_; nothing is lost.
    scratch_.clear();
    // Counts tweens that got past their delay this frame, including those that finished.
    return applied;
}

void TweenMgr::KillAll() {
    for (auto& s : tweens_) s->active = false;
    // When called from a callback inside Advance, the tweens not yet reached sit here; clearing
    // their flags makes the loop skip them. The list itself stays, since that loop is still
    // indexing it.
    for (auto& s : scratch_) s->active = false;
    tweens_.clear();
}

int TweenMgr::KillTarget(const Object* target, bool complete) {
    int n = 0;
    auto token = target->LifeToken();
    for (auto& s : tweens_) {
        // Compares life tokens, so a tween whose target is gone never matches.
        if (s->active && s->target.lock() == token) {
            Tween(s).Kill(complete);
            ++n;
        }
    }
    return n;
}

size_t TweenMgr::ActiveCount() const {
    size_t n = 0;
    // Killed tweens stay listed until the next Advance, so the flags are summed instead of taking
    // the list's size.
    for (auto& s : tweens_) n += s->active;
    return n;
}

std::vector<Ease> TweenMgr::ActiveEases() const {
    // One entry per active tween, so a curve used twice appears twice.
    std::vector<Ease> out;
    for (auto& s : tweens_)
        if (s->active) out.push_back(s->ease);
    return out;
}

}  // namespace engine
