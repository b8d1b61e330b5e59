// Plays named clips of keyframes (anchored or local position, scale, alpha) on an object and its
// children, on the game clock. A clip ends exactly on its last keys once its length has passed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Graphic;

struct AnimationKey {
    float time;
    glm::vec3 value;
};

struct AnimationTrack {
    std::string path;  // child path from the animator's object; "" is the object itself
    enum class Property { Position, Scale, Alpha } property = Property::Scale;
    std::vector<AnimationKey> keys;  // by time
    glm::vec3 Sample(float t) const;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds; at least the last key's time
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

class Animator : public Component {
public:
    void AddClip(AnimationClip clip);
    bool HasState(const std::string& name) const { return clips_.count(name) > 0; }
    // Seconds, or -1 when there is no such clip.
    float ClipLength(const std::string& name) const;
    std::vector<std::string> StateNames() const;
    // Null when there is no such clip.
    const AnimationClip* Clip(const std::string& name) const {
        auto it = clips_.find(name);
        return it == clips_.end() ? nullptr : &it->second;
    }

    // Starts a clip from its beginning and applies its first frame at once; false if it does not exist.
    bool Play(const std::string& name);
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    const std::string& CurrentState() const { return current_; }
    float StateTime() const { return time_; }
    // Moves the current clip on by dt seconds and applies it.
    void Advance(float dt);

    void Update() override;
    void Load(PropReader& props) override;

private:
    // Everything it may move that shows is wholly under an opaque screen element.
    bool Covered();
    void Apply(const AnimationClip& clip, float t);
    std::vector<Graphic*> covering_;
    GameObject* Target(const std::string& path);
    std::map<std::string, AnimationClip> clips_;
    std::map<std::string, Ref<GameObject>> targets_;
    std::string current_;
    float time_ = 0.0f;
    bool playing_ = false;
    int64_t startedFrame_ = -1;
};

}  // namespace engine
