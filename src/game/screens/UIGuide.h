// The tutorial overlay of the first two levels: where to tap on level 1, a reminder through level 2.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "game/framework/IEventHandle.h"
#include "game/ui/UIBase.h"

namespace engine {
class GameObject;
}

class UIGuide : public UIBase, public IEventHandle {
public:
    static constexpr int kPollMs = 50;

    engine::Ref<engine::GameObject> guide1;
    engine::Ref<engine::GameObject> guide2;
    int pops = 0, moves = 0;  // lifts and moves seen during level 1's lesson
    bool bWaitWin = false;

    int32_t EventHandlerIndex() const override { return eventHandlerIndex; }
    void SetEventHandlerIndex(int32_t v) override { eventHandlerIndex = v; }

    void OnInit() override;
    void OnClose(bool bRecycle) override;
    void Load(engine::PropReader& props) override;

    void PlayGuide1();
    void PlayGuide2();

private:
    engine::Task Guide1();
    engine::Task Guide2();

    int32_t eventHandlerIndex = 0;
};
