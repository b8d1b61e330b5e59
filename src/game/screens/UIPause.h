// The pause screen: sound, vibration, colour-mark and reduced-motion switches, the keys screen, the progress code (copy it, or paste
// one and confirm), resume, and abandoning the level.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/playerdata/PlayerData.pb.h"

#include "engine/core/Object.h"
#include "game/framework/IEventHandle.h"
#include "game/ui/UIBase.h"

namespace engine {
class Button;
class GameObject;
class Text;
}

class UIPause : public UIBase, public IEventHandle {
public:
    engine::Ref<engine::Button> btnHaptic;
    engine::Ref<engine::Button> btnSound;
    engine::Ref<engine::Button> btnHome;
    engine::Ref<engine::Button> btnRetry;
    engine::Ref<engine::Button> btnBack;
    engine::Ref<engine::Button> btnColourMarks;  // child 0 "on", child 1 "off", like the sound switch
    engine::Ref<engine::Text> tColourMarks;
    engine::Ref<engine::Button> btnReduceMotion;  // on and off looks like the sound switch
    engine::Ref<engine::Button> btnKeys;           // opens the keys screen over this one
    engine::Ref<engine::Text> tProgressTitle;
    engine::Ref<engine::Text> tProgressCode;
    engine::Ref<engine::Button> btnCopyCode;
    engine::Ref<engine::Button> btnPasteCode;
    engine::Ref<engine::Text> tProgressStatus;
    engine::Ref<engine::GameObject> PopupPasteCode;
    engine::Ref<engine::Text> tPasteCodeTitle;
    engine::Ref<engine::Text> tPasteCodeInfo;
    engine::Ref<engine::Button> btnLoadCode;
    engine::Ref<engine::Button> btnCancelCode;

    int32_t EventHandlerIndex() const override { return eventHandlerIndex; }
    void SetEventHandlerIndex(int32_t v) override { eventHandlerIndex = v; }

    void OnInit() override;
    void OnOpen(const void* userData) override;
    void OnClose(bool bRecycle) override;
    void Load(engine::PropReader& props) override;

    void RefreshBtnSound();
    void RefreshBtnHaptic();
    void RefreshBtnColourMarks();
    void RefreshBtnReduceMotion();
    // The code of the progress as it is now.
    void RefreshProgressCode();
    float codeFontSize_ = 0.0f;  // the template's size, which a long code shrinks from
    void OnClickCopyCode();
    // Reads the clipboard: a good code is shown (level, gems) for the player to confirm.
    void OnClickPasteCode();
    // Plays on from the pasted progress, from the main screen.
    void OnClickLoadCode();
    // Back to the main screen with the current normal level at its first stage.
    void OnClickRetry();

private:
    void ShowStatus(const char* key);
    int32_t eventHandlerIndex = 0;
    std::optional<Msg::PlayerData> pastedRecord;
};
