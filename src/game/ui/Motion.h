// The player's reduced-motion setting, as everything that moves asks it: the board's sequences at
// their quickest, no ease that overshoots or bounces, screen clips without their swings, no bursts.
#pragma once

#include <string>

#include "engine/tween/Ease.h"

namespace engine {
class Animator;
struct AnimationClip;
}  // namespace engine

namespace Motion {

// The settings cache's ReduceMotion (which follows the system's wish until chosen); false before
// the cache exists.
bool Reduced();

// Whether an ease leaves its range or swings back (Back, Elastic, Bounce).
bool Bounces(engine::Ease ease);
// The ease itself, or with reduced motion a plain one of the same direction for one that bounces.
engine::Ease Plain(engine::Ease ease);

// The clip a reduced-motion player sees: positions and scales held where the clip ends (a looping
// clip where it starts, at rest), fades kept but at most kStillFade long; an "Open" clip that only
// moved fades in instead.
engine::AnimationClip Still(const engine::AnimationClip& clip);
constexpr float kStillFade = 0.15f;

// Plays a state, or with reduced motion its still form; false when there is no such state. The
// length played is in *seconds when given.
bool Play(engine::Animator& animator, const std::string& state, float* seconds = nullptr);

}  // namespace Motion
