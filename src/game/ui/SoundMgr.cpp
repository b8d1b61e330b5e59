// Sound effects and the music switch.
#include "game/ui/SoundMgr.h"

#include "engine/audio/Audio.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "game/config/DTSound.h"
#include "game/framework/ResLoader.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"


SoundMgr::SoundMgr() = default;
SoundMgr::~SoundMgr() = default;

void SoundMgr::Awake() {
    Instance = this;
    resLoader = std::make_unique<ResLoader>();
    dicLoopSound.clear();
}

void SoundMgr::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SoundMgr::Load(engine::PropReader& p) { p.ComponentRef("bgmSource", bgmSource); }

void SoundMgr::PlaySound(const std::string& soundId) {
    // Without a settings cache sounds play. A loop asked for while sound is off is not remembered:
    // it has to be asked for again.
    if (PlayerLocalCacheMgr::instance && !PlayerLocalCacheMgr::instance->GetBool(Msg::EnableSound, true)) return;
    const ConfigPB::Sound& row = DTSound::Instance()->GetSoundById(soundId);
    std::shared_ptr<engine::AudioClip> clip = resLoader->LoadAsset<engine::AudioClip>(row.assetpath());
    if (!row.isloop()) {
        engine::Camera* cam = engine::Camera::Main();
        glm::vec3 at = cam ? cam->transform().Position() : glm::vec3(0.0f);
        engine::Audio::PlayClipAtPoint(clip, at, 1.0f);
        return;
    }
    // A live loop is left to run, so asking twice does not layer it. An entry whose object is gone
    // falls through and is replaced below.
    if (auto it = dicLoopSound.find(soundId); it != dicLoopSound.end() && it->second) return;
    engine::GameObject* go = engine::GameObject::Create("sound_" + soundId, gameObject());
    go->transform().SetLocalPosition(glm::vec3(0.0f));
    auto* source = go->AddComponent<engine::AudioSource>();
    source->loop = true;
    source->clip = clip;
    source->Play();
    dicLoopSound[soundId] = go;
}

void SoundMgr::StopLoopSound(const std::string& id) {
    auto it = dicLoopSound.find(id);
    if (it == dicLoopSound.end()) return;
    if (engine::GameObject* go = it->second.Get()) engine::GameObject::Destroy(go);
    dicLoopSound.erase(it);
}

void SoundMgr::ClearLoopSound() {
    // The entries go only after the walk, as erasing inside it would invalidate the iterator.
    for (auto& [id, ref] : dicLoopSound)
        if (engine::GameObject* go = ref.Get()) engine::GameObject::Destroy(go);
    dicLoopSound.clear();
}

void SoundMgr::PlayBgm(const std::string& bgmId) { engine::StartTask(this, SwitchBgm(bgmId)); }

void SoundMgr::RefreshMusic() {
    PlayerLocalCacheMgr* cache = PlayerLocalCacheMgr::instance;
    const bool on = !cache || (cache->IsEnableMusic() && cache->IsEnableSound());
    engine::AudioSource* src = bgmSource.Get();
    if (!src) return;
    // Music already playing is left alone, so a refresh does not restart it.
    if (on && !src->IsPlaying()) {
        PlayBgm(kMusicId);
    } else if (!on) {
        // The count moves on before the stop: a switch still fading out would otherwise start the
        // source again when it reaches its new clip.
        ++bgmSwitch;
        src->Stop();
    }
}

// The id is taken by value because the task runs on over later frames, when the caller's string
// may be gone.
engine::Task SoundMgr::SwitchBgm(std::string bgmId) {
    // Each switch keeps its own number and compares it after every wait, so of two overlapping
    // switches only the newer goes on touching the volume.
    const int mine = ++bgmSwitch;
    auto& time = engine::Runtime::Current().time();
    const double interval = 0.5;
    double start = time.GameTime();
    while (time.GameTime() - start < interval) {
        // Falls from 1 to 0: 0.1 s in, it is (-0.1 + 0.5) / 0.5 = 0.8. The 0.5 added here must
        // stay equal to interval. Being on game time, the fade waits while that clock is held.
        if (auto* src = bgmSource.Get()) src->SetVolume(float((start - time.GameTime() + 0.5) / interval));
        co_await engine::NextFrame();
        if (mine != bgmSwitch) co_return;
    }
    start = time.GameTime();
    const ConfigPB::Sound& row = DTSound::Instance()->GetSoundById(bgmId);
    // The source is looked up anew after each wait, since it may have gone in the meantime.
    if (auto* src = bgmSource.Get()) {
        src->Stop();
        src->clip = resLoader->LoadAsset<engine::AudioClip>(row.assetpath());
        src->loop = row.isloop();
        // Silent before Play, so the new clip does not start at whatever volume the last fade-out
        // frame left.
        src->SetVolume(0.0f);
        src->Play();
    }
    while (time.GameTime() - start < interval) {
        if (auto* src = bgmSource.Get()) src->SetVolume(float((time.GameTime() - start) / interval));
        co_await engine::NextFrame();
        if (mine != bgmSwitch) co_return;
    }
    // The last frame of the loop falls short of full volume, for example 0.48 / 0.5 = 0.96.
    if (auto* src = bgmSource.Get()) src->SetVolume(1.0f);
}
