// Vibration and sounds of the board's pieces and sequences.
#include "game/puzzle/BoardFeedback.h"

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/ui/SoundMgr.h"

namespace BoardFeedback {

void Shake(int milliseconds) {
    // Without a player cache the setting cannot be read, and the vibration goes ahead. It is read
    // on each call, so switching it off also silences a landing's delayed shake.
    if (PlayerLocalCacheMgr::instance && !PlayerLocalCacheMgr::instance->GetBool(Msg::EnableShake, true)) return;
    engine::Platform::Vibrate(milliseconds);
}

void PlaySound(const std::string& soundId) {
    // A missing sound manager costs only the sound: the landing that asked still schedules its
    // shake.
    if (!SoundMgr::Instance()) {
        engine::Log::Error("LevelPlayMgr: no SoundMgr to play \"" + soundId + "\"");
        return;
    }
    SoundMgr::Instance()->PlaySound(soundId);
}

}  // namespace BoardFeedback
