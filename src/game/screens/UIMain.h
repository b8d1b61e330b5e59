// The main screen between levels: start, the shop, and free gems for a rewarded ad.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "framework/IEventHandle.h"
#include "ui/UIBase.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class UIMain : public UIBase, public IEventHandle {
public:
    engine::Ref<engine::Button> btnTapToStart;
    engine::Ref<engine::Button> btnRemoveADs;
    engine::Ref<engine::Button> btnFreeGem;
    engine::Ref<engine::Button> btnCustomize;
    engine::Ref<engine::Text> tFreeGem;

    int32_t EventHandlerIndex() const override { return eventHandlerIndex; }
    void SetEventHandlerIndex(int32_t v) override { eventHandlerIndex = v; }

    void OnInit() override;
    void OnClose(bool bRecycle) override;
    void RefreshFreeGem();
    void Load(engine::PropReader& props) override;

private:
    int32_t eventHandlerIndex = 0;
};

// The free-gem ad ladder the main screen and the store share: what the next ad of the day pays,
// and the grant when it has been watched.
namespace FreeGemAd {
// Gems for the next ad today, or 0 once the day's four are used.
int NextAmount();
// Pays the next amount and counts the ad; returns what was paid.
int Grant();
}  // namespace FreeGemAd
