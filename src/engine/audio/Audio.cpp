// Sound requests, routed to the device and recorded.
#include "engine/audio/Audio.h"

#include "engine/core/PropReader.h"

namespace engine {
namespace {
AudioDevice* g_device = nullptr;
bool g_paused = false;
std::vector<PlayedSound>& RecordList() {
    static std::vector<PlayedSound> list;
    return list;
}
}  // namespace

void Audio::SetDevice(AudioDevice* device) {
    g_device = device;
    if (g_device && g_paused) g_device->SetPaused(true);
}

void Audio::SetPaused(bool paused) {
    if (g_paused == paused) return;
    g_paused = paused;
    if (g_device) g_device->SetPaused(paused);
}

bool Audio::Paused() { return g_paused; }
AudioDevice* Audio::Device() { return g_device; }
const std::vector<PlayedSound>& Audio::Record() { return RecordList(); }
void Audio::ClearRecord() { RecordList().clear(); }

void Audio::Note(const AudioClip& clip, float volume, bool loop) {
    auto& list = RecordList();
    if (list.size() > 10000) list.erase(list.begin(), list.begin() + 5000);  // long sessions stay small
    list.push_back(PlayedSound{clip.address, volume, loop});
}

void Audio::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const glm::vec3&, float volume) {
    if (!clip || g_paused) return;
    Note(*clip, volume, false);
    if (g_device) g_device->PlayOneShot(*clip, volume);
}

void AudioSource::SetVolume(float v) {
    volume_ = v;
    if (g_device && channel_ >= 0) g_device->SetVolume(channel_, v);
}

void AudioSource::Play() {
    Stop();
    if (!clip) return;
    Audio::Note(*clip, volume_, loop);
    playing_ = true;
    if (g_device) channel_ = g_device->StartLoop(*clip, volume_, loop);
}

void AudioSource::Stop() {
    if (g_device && channel_ >= 0) g_device->Stop(channel_);
    channel_ = -1;
    playing_ = false;
}

bool AudioSource::IsPlaying() const {
    if (g_device && channel_ >= 0) return g_device->IsPlaying(channel_);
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
