// A runtime's sound: the device it plays on, whether it is held, and the record of every sound started.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioDevice;

struct PlayedSound {
    std::string address;
    float volume;
    bool loop;
};

class AudioSystem {
public:
    // Plays once (positional mixing is left to the device; desktops play it flat).
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume);
    // Not owned; the installer keeps it alive while it is set.
    void SetDevice(AudioDevice* device);
    AudioDevice* Device() const { return device_; }
    // Every sound started since the last ClearRecord, device or not.
    const std::vector<PlayedSound>& Record() const { return record_; }
    void ClearRecord() { record_.clear(); }
    void Note(const AudioClip& clip, float volume, bool loop);
    // While paused (the app covered) what plays holds still and no new one-shot starts.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }

private:
    AudioDevice* device_ = nullptr;
    bool paused_ = false;
    std::vector<PlayedSound> record_;
};

}  // namespace engine
