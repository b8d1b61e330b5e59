// The gem counter: the player's gold total, and the fly of gems into it when the total changes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"

namespace engine {
class Text;
class GameObject;
}  // namespace engine

class UITopDiamond : public engine::Component {
public:
    engine::Ref<engine::Text> tDiamond;
    engine::Ref<engine::GameObject> tfDiamondEffect;
    engine::Ref<engine::GameObject> tfDiamondIcon;

    void RefreshDiamondCount();
    // Callers change GoldCount once, then call this; several flies may run side by side.
    void PlayDiamondFly();

    void OnEnable() override { RefreshDiamondCount(); }
    void Load(engine::PropReader& props) override;

private:
    engine::Task DiamondFly();
    void ShowCount(int value);
};
