// Sound requests, routed to the device and recorded.
#include "engine/audio/AudioSystem.h"

#include "engine/audio/Audio.h"

namespace engine {

// Keeps the paused state and the record here rather than in the device, so both survive a change
// of device. A device installed during a pause is paused at once. One-shots requested during a
// pause are dropped without being recorded.
void AudioSystem::SetDevice(AudioDevice* device) {
    device_ = device;
    if (device_ && paused_) device_->SetPaused(true);
}

void AudioSystem::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    if (device_) device_->SetPaused(paused);
}

void AudioSystem::Note(const AudioClip& clip, float volume, bool loop) {
    // At 10001 entries the oldest 5000 go, leaving 5001 before the new one is added.
    if (record_.size() > 10000) record_.erase(record_.begin(), record_.begin() + 5000);  // long sessions stay small
    record_.push_back(PlayedSound{clip.address, volume, loop});
}

void AudioSystem::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume) {
    if (!clip || paused_) return;
    Note(*clip, volume, false);
    if (device_) device_->PlayOneShot(*clip, volume);
}

}  // namespace engine
