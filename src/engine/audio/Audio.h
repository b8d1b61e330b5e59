// Sound output: one-shot clips, looping sources and a music source. A device plays them; without one
// (headless, or no sound card) every request is recorded so tests can read what was played.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
    // A channel id for a playing source, or -1.
    virtual int StartLoop(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual void Stop(int channel) = 0;
    virtual bool IsPlaying(int channel) const = 0;
    // Holds every channel where it is, or lets them all go on.
    virtual void SetPaused(bool paused) { (void)paused; }
};

// The current runtime's sound (see AudioSystem), for the game and its tests.
class Audio {
public:
    // Plays once at a point (positional mixing is left to the device; desktops play it flat).
    static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3& position, float volume = 1.0f);
    static void SetDevice(AudioDevice* device);
    static const std::vector<PlayedSound>& Record();
    static void ClearRecord();
    static bool Paused();
};

// A source on an object: plays its clip once or looping, with a volume that can change while it plays.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;

    float Volume() const { return volume_; }
    void SetVolume(float v);
    void Play();
    void Stop();
    bool IsPlaying() const;

    void Awake() override;
    void OnDestroy() override { Stop(); }
    void Load(PropReader& props) override;

private:
    float volume_ = 1.0f;
    int channel_ = -1;
    bool playing_ = false;  // when there is no device
};

}  // namespace engine
