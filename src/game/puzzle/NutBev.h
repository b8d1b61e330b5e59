// A nut on the board: colour, slot, hidden state, one model per skin and the landing effect.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"

class NutBev : public engine::Component {
public:
    static constexpr float kMaskFadeSeconds = 0.3f;
    static constexpr glm::vec4 kMaskGrey{0.75f, 0.75f, 0.75f, 0.75f};

    int32_t color = 0;
    int32_t currPosY = 0;
    bool bMasking = false;
    engine::Ref<engine::GameObject> modelRoot;  // skin k is child k - 1
    glm::vec4 mainColor{1.0f};                  // the nut's own colours, saved when it is hidden
    glm::vec4 emissionColor{0.0f};
    engine::Ref<engine::GameObject> ps;  // landing effect
    engine::Tween tweener;               // the last lift or drop back

    void Init(int32_t color, bool bMask);
    void RefreshSkin(int32_t skinId);
    void ClearMask();
    engine::Task IeClearMask();
    void PlayDownEffect();
    // The skin model now shown, or null.
    engine::GameObject* ShownSkin() const;

    void Load(engine::PropReader& props) override;

private:
    bool bOwnColorsSaved_ = false;
};
