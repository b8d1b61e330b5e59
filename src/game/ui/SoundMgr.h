// Sound effects by sound id: one-shots at the camera, loops by id, and a music switch with a fade.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "game/framework/Game.h"

namespace engine {
class AudioSource;
}
class ResLoader;

class SoundMgr : public engine::Component {
public:
    // The one of the current runtime's game; null while there is none.
    static SoundMgr* Instance() { return Game::Slot<SoundMgr>(); }

    engine::Ref<engine::AudioSource> bgmSource;
    std::unique_ptr<ResLoader> resLoader;  // kept for the whole run: each clip loads once
    std::map<std::string, engine::Ref<engine::GameObject>> dicLoopSound;

    SoundMgr();
    ~SoundMgr() override;

    void PlaySound(const std::string& soundId);
    void StopLoopSound(const std::string& id);
    void ClearLoopSound();
    void PlayBgm(const std::string& bgmId);
    // The game's music loop plays while both the music switch and the sound switch are on; called at
    // the start of play and whenever either switch changes.
    void RefreshMusic();
    static constexpr const char* kMusicId = "music";

    void Awake() override;
    void OnDestroy() override;
    void Load(engine::PropReader& props) override;

private:
    engine::Task SwitchBgm(std::string bgmId);
    int bgmSwitch = 0;  // a newer switch or a stop ends an older fade
};
