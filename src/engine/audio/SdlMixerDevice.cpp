// SDL_mixer playback.
#include "engine/audio/SdlMixerDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>

#include "engine/platform/Log.h"

namespace engine {
namespace {
// Channels kept for sources (music, loops) so one-shots never take them over.
constexpr int kSourceChannels = 8;
// SDL_mixer adds its channels and clips the sum, so every channel plays with headroom: the music
// and the one-shots that may sound together add up to full scale at most, never over it.
constexpr int kOneShotChannels = 4;
constexpr int kChannels = kSourceChannels + kOneShotChannels;
constexpr int kOneShotGroup = 1;

int ToMixVolume(float v) { return int(std::clamp(v, 0.0f, 1.0f) * SdlMixerDevice::kChannelGain * float(MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlMixerDevice> SdlMixerDevice::Create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no audio device, sound is off: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("no audio device, sound is off: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kSourceChannels);
    Mix_GroupChannels(kSourceChannels, kChannels - 1, kOneShotGroup);
    std::unique_ptr<SdlMixerDevice> d(new SdlMixerDevice());
    d->sourceChunks_.assign(kSourceChannels, nullptr);
    return d;
}

SdlMixerDevice::~SdlMixerDevice() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void* SdlMixerDevice::Decode(const AudioClip& clip) {
    if (clip.deviceData) return clip.deviceData.get();
    if (clip.data.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(clip.data.data(), int(clip.data.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        if (undecodable_.insert(clip.address).second)
            Log::Warning("cannot decode sound " + clip.address + ": " + Mix_GetError());
        return nullptr;
    }
    // The clip owns its decoded samples; they go when the clip does.
    const_cast<AudioClip&>(clip).deviceData = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
    return chunk;
}

void SdlMixerDevice::PlayOneShot(const AudioClip& clip, float volume) {
    Mix_Chunk* chunk = static_cast<Mix_Chunk*>(Decode(clip));
    if (!chunk) return;
    // A fifth sound at once takes the channel of the oldest, which has mostly faded by then.
    int ch = Mix_GroupAvailable(kOneShotGroup);
    if (ch < 0) {
        ch = Mix_GroupOldest(kOneShotGroup);
        if (ch >= 0) Mix_HaltChannel(ch);
    }
    if (ch < 0) return;
    Mix_Volume(ch, ToMixVolume(volume));
    Mix_PlayChannel(ch, chunk, 0);
}

int SdlMixerDevice::StartLoop(const AudioClip& clip, float volume, bool loop) {
    Mix_Chunk* chunk = static_cast<Mix_Chunk*>(Decode(clip));
    if (!chunk) return -1;
    for (int ch = 0; ch < kSourceChannels; ++ch) {
        if (Mix_Playing(ch)) continue;
        Mix_Volume(ch, ToMixVolume(volume));
        if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return -1;
        sourceChunks_[size_t(ch)] = chunk;
        return ch;
    }
    Log::Warning("every sound source channel is busy; " + clip.address + " is not played");
    return -1;
}

void SdlMixerDevice::SetVolume(int ch, float volume) {
    if (ch >= 0 && ch < kSourceChannels) Mix_Volume(ch, ToMixVolume(volume));
}

void SdlMixerDevice::Stop(int ch) {
    if (ch >= 0 && ch < kSourceChannels) {
        Mix_HaltChannel(ch);
        sourceChunks_[size_t(ch)] = nullptr;
    }
}

bool SdlMixerDevice::IsPlaying(int ch) const {
    if (ch < 0 || ch >= kSourceChannels) return false;
    return Mix_Playing(ch) && Mix_GetChunk(ch) == sourceChunks_[size_t(ch)];
}

void SdlMixerDevice::SetPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace engine
