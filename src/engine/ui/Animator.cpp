// Keyframe sampling and clip playback.
#include "engine/ui/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Outside the keyed range the nearest end key holds, and between two keys the value runs linearly.
// The search needs keys in time order, which AddClip sees to.
glm::vec3 AnimationTrack::Sample(float t) const {
    if (keys.empty()) return glm::vec3(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than t. The two returns above leave t between the first
    // and last key, so hi is a real key and hi - 1 exists. With keys at 0, 1 and 3 and t = 1.5, lo
    // is the key at 1, hi the key at 3, and k is 0.25.
    auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimationKey& k) { return v < k.time; });
    auto lo = hi - 1;
    const float span = hi->time - lo->time;
    const float k = span > 0 ? (t - lo->time) / span : 1.0f;
    return glm::mix(lo->value, hi->value, k);
}

// Takes its own copy of the clip because it reorders the keys and may lengthen it. The length only
// grows: 1.0 with a last key at 1.5 becomes 1.5, while 2.0 stays and holds the last keys for the
// rest.
void Animator::AddClip(AnimationClip clip) {
    for (auto& tr : clip.tracks) {
        std::sort(tr.keys.begin(), tr.keys.end(), [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
        if (!tr.keys.empty()) clip.length = std::max(clip.length, tr.keys.back().time);
    }
    std::string name = clip.name;
    // Replaces a clip already stored under this name. If that one is playing, the next Advance
    // finds the new clip and carries on from the same time_.
    clips_[name] = std::move(clip);
}

float Animator::ClipLength(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? -1.0f : it->second.length;
}

// Names come out in the map's sorted order, not in the order the clips were added.
std::vector<std::string> Animator::StateNames() const {
    std::vector<std::string> out;
    for (auto& [k, v] : clips_) out.push_back(k);
    return out;
}

bool Animator::Play(const std::string& name) {
    auto it = clips_.find(name);
    // An unknown name changes nothing, so a clip already playing goes on.
    if (it == clips_.end()) return false;
    current_ = name;
    time_ = 0.0f;
    playing_ = true;
    // The frame that starts a clip does not also advance it, whatever part of the frame it was started in.
    startedFrame_ = runtime().time().FrameCount();
    Apply(it->second, 0.0f);
    return true;
}

void Animator::Advance(float dt) {
    if (!playing_) return;
    auto it = clips_.find(current_);
    if (it == clips_.end()) {
        playing_ = false;
        return;
    }
    const AnimationClip& clip = it->second;
    time_ += dt;
    if (time_ >= clip.length) {
        // A looping clip of zero length takes the other branch, which avoids dividing by zero and
        // ends it at once.
        if (clip.loop && clip.length > 0) {
            // Drops all the whole rounds at once, so a long step may skip several: length 2 and
            // time 5 give 5 - 2 * 2 = 1. Landing exactly on the length wraps to 0.
            time_ -= clip.length * float(int(time_ / clip.length));
        } else {
            // Clamped before the Apply below, so that the last step still writes the final keys
            // although playing_ is already off.
            time_ = clip.length;
            playing_ = false;
        }
    }
    Apply(clip, time_);
}

void Animator::Update() {
    if (runtime().time().FrameCount() == startedFrame_ || !playing_) return;
    // The setters it applies tell the runtime of what moved; between keys that hold still it still
    // wants every frame, unless all it animates lies under an opaque element (the guide's hand under
    // the pause panel): then the loop may sleep, and the clip jumps on by the time that passed.
    if (!Covered()) runtime().StayAwake();
    Advance(runtime().time().DeltaTime());
}

// False is the cautious answer, since it keeps the loop awake: it is given as soon as something
// moved could be seen or cannot be judged by screen elements.
bool Animator::Covered() {
    auto it = clips_.find(current_);
    if (it == clips_.end()) return false;
    // Cleared once, ahead of the loop, because the list is to hold the graphics of all the tracks.
    // Being a member, it keeps its storage from frame to frame.
    covering_.clear();
    for (const AnimationTrack& tr : it->second.tracks) {
        const GameObject* moved = Target(tr.path);
        if (!moved) continue;
        // What it moves of the 3D scene has no screen element to lie under.
        if (moved->GetComponentInChildren<MeshRenderer>() || moved->GetComponentInChildren<Camera>()) return false;
        std::vector<ParticleSystem*> effects;
        moved->GetComponentsInChildren<ParticleSystem>(effects);
        for (const ParticleSystem* ps : effects)
            if (!ps->drawnOnCanvas) return false;
        moved->GetComponentsInChildren<Graphic>(covering_);
    }
    // With no graphics found there is nothing to show that the clip is hidden.
    if (covering_.empty()) return false;
    // Graphics that are inactive or disabled do not show, so they need no cover.
    for (const Graphic* g : covering_)
        if (g->IsActiveAndEnabled() && !g->CoveredOnScreen()) return false;
    return true;
}

// Remembers the object found for each path to spare a search per track and frame. An entry that is
// null is searched for again on the next call, so a child created later is still picked up.
GameObject* Animator::Target(const std::string& path) {
    auto it = targets_.find(path);
    if (it != targets_.end() && it->second) return it->second.Get();
    GameObject* go = path.empty() ? gameObject() : gameObject()->Find(path);
    targets_[path] = go;
    return go;
}

// Tracks are applied in list order, so when two drive the same property of one object the later
// one wins. A track whose path finds nothing is skipped and the others still play.
void Animator::Apply(const AnimationClip& clip, float t) {
    for (const AnimationTrack& tr : clip.tracks) {
        GameObject* go = Target(tr.path);
        if (!go) continue;
        const glm::vec3 v = tr.Sample(t);
        switch (tr.property) {
            case AnimationTrack::Property::Position:
                // Screen elements are placed by their anchored position, which drops z; other
                // objects take all three numbers as a local position.
                if (RectTransform* rt = go->GetComponent<RectTransform>())
                    rt->SetAnchoredPosition(glm::vec2(v));
                else
                    go->transform().SetLocalPosition(v);
                break;
            case AnimationTrack::Property::Scale: go->transform().SetLocalScale(v); break;
            case AnimationTrack::Property::Alpha: {
                CanvasGroup* cg = go->GetComponent<CanvasGroup>();
                // An object without a group gets one the first time an alpha track reaches it, and
                // it stays there after the clip ends.
                if (!cg) cg = go->AddComponent<CanvasGroup>();
                cg->SetAlpha(v.x);
                break;
            }
        }
    }
}

void Animator::Load(PropReader& p) {
    p.ObjectList("clips", [&](PropReader& c) {
        AnimationClip clip;
        if (!c.String("name", clip.name)) c.Fail("name", "a clip needs a name");
        c.Float("length", clip.length);
        c.Bool("loop", clip.loop);
        c.ObjectList("tracks", [&](PropReader& t) {
            AnimationTrack tr;
            t.String("path", tr.path);
            std::string prop;
            if (!t.String("property", prop)) t.Fail("property", "a track needs a property");
            if (prop == "position")
                tr.property = AnimationTrack::Property::Position;
            else if (prop == "scale")
                tr.property = AnimationTrack::Property::Scale;
            else if (prop == "alpha")
                tr.property = AnimationTrack::Property::Alpha;
            else
                t.Fail("property", "unknown property \"" + prop + "\" (position, scale or alpha)");
            // "times" [t0, t1, ...] and "values" with one, two or three numbers per time (one for alpha
            // or a uniform scale, two for x, y).
            std::vector<float> times, values;
            // Has to come before the checks on values, which divide by the number of times.
            if (!t.Floats("times", times) || times.empty()) t.Fail("times", "a track needs key times");
            if (!t.Floats("values", values)) t.Fail("values", "a track needs key values");
            // Three times with six values make two per key; seven leave a remainder, and twelve
            // would be four per key.
            if (values.size() % times.size() != 0 || values.size() / times.size() > 3)
                t.Fail("values", "expected 1, 2 or 3 values per key time");
            const size_t n = values.size() / times.size();
            for (size_t i = 0; i < times.size(); ++i) {
                // One number fills x, y and z, which gives a uniform scale. With n = 2 and values
                // 1, 2, 3, 4, the key at i = 1 reads 3 and 4.
                glm::vec3 v(values[i * n]);
                if (n >= 2) v = glm::vec3(values[i * n], values[i * n + 1], n == 3 ? values[i * n + 2] : 0.0f);
                // A two-number scale leaves depth alone.
                if (n == 2 && tr.property == AnimationTrack::Property::Scale) v.z = 1.0f;
                tr.keys.push_back({times[i], v});
            }
            clip.tracks.push_back(std::move(tr));
        });
        // AddClip sorts the keys, each already paired with its value, so the times may be listed
        // in any order.
        AddClip(std::move(clip));
    });
}

}  // namespace engine
