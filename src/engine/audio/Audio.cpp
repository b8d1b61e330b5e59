// Sound sources on objects, and the current runtime's sound for the game.
#include "engine/audio/Audio.h"

#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"

namespace engine {

// Forwards the static Audio calls to the current runtime's AudioSystem, while an AudioSource uses
// the sound of the runtime its object belongs to. A source holds the channel id the device
// returned, and later volume changes, stops and queries go through it; -1 means no channel. Play
// notes the request before asking the device, so the record fills without one too.
void Audio::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3&, float volume) {
    Runtime::Current().Sound().PlayOneShot(clip, volume);
}
void Audio::SetDevice(AudioDevice* device) { Runtime::Current().Sound().SetDevice(device); }
const std::vector<PlayedSound>& Audio::Record() { return Runtime::Current().Sound().Record(); }
void Audio::ClearRecord() { Runtime::Current().Sound().ClearRecord(); }
bool Audio::Paused() { return Runtime::Current().Sound().Paused(); }

void AudioSource::SetVolume(float v) {
    volume_ = v;
    if (AudioDevice* device = runtime().Sound().Device(); device && channel_ >= 0) device->SetVolume(channel_, v);
}

void AudioSource::Play() {
    // Gives up the channel of an earlier Play first; once channel_ is overwritten, that sound
    // could not be stopped from here.
    Stop();
    if (!clip) return;
    AudioSystem& sound = runtime().Sound();
    sound.Note(*clip, volume_, loop);
    playing_ = true;
    if (sound.Device()) channel_ = sound.Device()->StartLoop(*clip, volume_, loop);
}

void AudioSource::Stop() {
    if (AudioDevice* device = runtime().Sound().Device(); device && channel_ >= 0) device->Stop(channel_);
    channel_ = -1;
    playing_ = false;
}

bool AudioSource::IsPlaying() const {
    if (AudioDevice* device = runtime().Sound().Device(); device && channel_ >= 0) return device->IsPlaying(channel_);
    // Without a channel nothing tells when a clip ends, so only a looping source counts as
    // playing.
    return playing_ && loop;
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Load(PropReader& p) {
    p.Bool("loop", loop);
    p.Bool("playOnAwake", playOnAwake);
    float v = volume_;
    if (p.Float("volume", v)) volume_ = v;
}

}  // namespace engine
