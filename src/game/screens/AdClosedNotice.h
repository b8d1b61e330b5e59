// A short line over every screen after a rewarded ad was closed before its end: no reward came.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/IEventHandle.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class AdClosedNotice : public engine::Component, public IEventHandle {
public:
    static constexpr double kShowSeconds = 2.5;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> tMessage;

    int32_t EventHandlerIndex() const override { return eventHandlerIndex; }
    void SetEventHandlerIndex(int32_t v) override { eventHandlerIndex = v; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Load(engine::PropReader& props) override;

    bool IsShowing() const;

private:
    void Show();
    int32_t eventHandlerIndex = 0;
    double hideAt = -1.0;  // real time: the game clock may still be held as the ad closes
};
