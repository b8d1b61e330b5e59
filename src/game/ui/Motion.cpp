// Reduced motion: plain eases and still clips.
#include "game/ui/Motion.h"

#include <algorithm>
#include <set>

#include "engine/ui/Animator.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"

namespace Motion {

bool Reduced() {
    const PlayerLocalCacheMgr* cache = PlayerLocalCacheMgr::instance;
    return cache && cache->IsReduceMotion();
}

bool Bounces(engine::Ease e) {
    using engine::Ease;
    switch (e) {
        case Ease::InElastic: case Ease::OutElastic: case Ease::InOutElastic:
        case Ease::InBack: case Ease::OutBack: case Ease::InOutBack:
        case Ease::InBounce: case Ease::OutBounce: case Ease::InOutBounce:
            return true;
        default:
            return false;
    }
}

engine::Ease Plain(engine::Ease e) {
    using engine::Ease;
    // Bounces is asked first, so past this line the ease is one of its nine and the default below
    // can only mean an InOut one: InOutBack becomes InOutSine.
    if (!Bounces(e) || !Reduced()) return e;
    switch (e) {
        case Ease::InElastic: case Ease::InBack: case Ease::InBounce: return Ease::InSine;
        case Ease::OutElastic: case Ease::OutBack: case Ease::OutBounce: return Ease::OutSine;
        default: return Ease::InOutSine;
    }
}

engine::AnimationClip Still(const engine::AnimationClip& clip) {
    using Property = engine::AnimationTrack::Property;
    engine::AnimationClip still;
    still.name = clip.name + "#still";
    still.loop = false;
    // The fades keep their shape, squeezed into the short time.
    float fadeEnd = 0.0f;
    for (const auto& track : clip.tracks)
        if (track.property == Property::Alpha && !track.keys.empty()) fadeEnd = std::max(fadeEnd, track.keys.back().time);
    // One factor serves every fade, so fades on different paths keep their timing to each other.
    // With the last alpha key at 0.6 s it is 0.15 / 0.6 = 0.25, and a key at 0.4 s lands at 0.1 s;
    // fades already within 0.15 s are not stretched.
    const float squeeze = fadeEnd > kStillFade ? kStillFade / fadeEnd : 1.0f;
    std::set<std::string> faded, moved;
    for (const auto& track : clip.tracks) {
        // The front() and back() calls below, and the length at the end, need at least one key in
        // each track kept.
        if (track.keys.empty()) continue;
        engine::AnimationTrack t;
        t.path = track.path;
        t.property = track.property;
        if (track.property == Property::Alpha) {
            faded.insert(track.path);
            for (const auto& k : track.keys) t.keys.push_back({k.time * squeeze, k.value});
            // A looping fade would stop at its last key, as the still clip does not loop, so its
            // first value is held instead.
            if (clip.loop) t.keys = {{0.0f, track.keys.front().value}};
        } else {
            moved.insert(track.path);
            // A single key at time 0 sets the pose at once and adds nothing to the clip's length.
            t.keys = {{0.0f, clip.loop ? track.keys.front().value : track.keys.back().value}};
        }
        still.tracks.push_back(std::move(t));
    }
    // Without this a screen that only slides or grows in would appear at once. A path with its own
    // fade keeps it, and the set gives a path with both position and scale tracks one fade, not
    // two.
    if (clip.name == "Open")
        for (const std::string& path : moved)
            if (!faded.count(path)) {
                engine::AnimationTrack fade;
                fade.path = path;
                fade.property = Property::Alpha;
                fade.keys = {{0.0f, glm::vec3(0.0f)}, {kStillFade, glm::vec3(1.0f)}};
                still.tracks.push_back(std::move(fade));
            }
    still.length = 0.0f;
    for (const auto& t : still.tracks) still.length = std::max(still.length, t.keys.back().time);
    return still;
}

bool Play(engine::Animator& animator, const std::string& state, float* seconds) {
    const engine::AnimationClip* clip = animator.Clip(state);
    if (!clip) return false;
    std::string name = state;
    if (Reduced()) {
        name = state + "#still";
        // The still clip is made on first use and found by name afterwards, so the suffix here
        // must stay the same as the one Still adds.
        if (!animator.HasState(name)) animator.AddClip(Still(*clip));
    }
    if (seconds) *seconds = animator.ClipLength(name);
    return animator.Play(name);
}

}  // namespace Motion
