// The pause screen: sound and vibration switches, resume, and abandoning the level.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "framework/IEventHandle.h"
#include "ui/UIBase.h"

namespace engine {
class Button;
}

class UIPause : public UIBase, public IEventHandle {
public:
    engine::Ref<engine::Button> btnHaptic;
    engine::Ref<engine::Button> btnSound;
    engine::Ref<engine::Button> btnHome;
    engine::Ref<engine::Button> btnRetry;
    engine::Ref<engine::Button> btnBack;

    int32_t EventHandlerIndex() const override { return eventHandlerIndex; }
    void SetEventHandlerIndex(int32_t v) override { eventHandlerIndex = v; }

    void OnInit() override;
    void OnOpen(const void* userData) override;
    void OnClose(bool bRecycle) override;
    void Load(engine::PropReader& props) override;

    void RefreshBtnSound();
    void RefreshBtnHaptic();
    // Back to the main screen with the current normal level at its first stage.
    void OnClickRetry();

private:
    int32_t eventHandlerIndex = 0;
};
