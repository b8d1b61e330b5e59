// The sound card through SDL_mixer: decodes clips (WAV, OGG) once, plays one-shots on free channels
// and sources on channels of their own.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

class SdlMixerDevice : public AudioDevice {
public:
    // Null, with the reason logged, when there is no audio device; the game then plays silently and
    // Audio::Record() still lists every sound.
    static std::unique_ptr<SdlMixerDevice> Create();
    // The share of full scale one channel may reach: the music and four one-shots together stay
    // below full scale.
    static constexpr float kChannelGain = 0.19f;
    ~SdlMixerDevice() override;

    void PlayOneShot(const AudioClip& clip, float volume) override;
    int StartLoop(const AudioClip& clip, float volume, bool loop) override;
    void SetVolume(int channel, float volume) override;
    void Stop(int channel) override;
    bool IsPlaying(int channel) const override;
    void SetPaused(bool paused) override;

private:
    SdlMixerDevice() = default;
    void* Decode(const AudioClip& clip);  // Mix_Chunk*
    std::vector<const void*> sourceChunks_;  // what each reserved channel was started with
    std::set<std::string> undecodable_;       // clips already reported, so a sound is named once
};

}  // namespace engine
