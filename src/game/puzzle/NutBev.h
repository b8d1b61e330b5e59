// A nut on the board: colour, slot, hidden state, one model per skin and the landing effect.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"

namespace engine {
class MeshRenderer;
class ParticleSystem;
}  // namespace engine

class NutBev : public engine::Component {
public:
    static constexpr float kMaskFadeSeconds = 0.3f;
    static constexpr glm::vec4 kMaskGrey{0.75f, 0.75f, 0.75f, 0.75f};
    static constexpr int32_t kDefaultSkinId = 6;  // the skin every new player starts with

    int32_t color = 0;
    int32_t currPosY = 0;
    bool bMasking = false;  // shown grey: set from the board's model, cleared as the board uncovers it
    engine::Ref<engine::GameObject> modelRoot;  // skin k is child k - 1
    glm::vec4 mainColor{1.0f};                  // the nut's own colours, saved when it is hidden
    glm::vec4 emissionColor{0.0f};
    engine::Ref<engine::ParticleSystem> ps;  // landing effect
    std::shared_ptr<engine::Material> mat;   // the colour's shared material; a private copy while hidden
    engine::Tween tweener;               // what moves it now: a lift, a drop back, or a move's rise, flight or drop
    // Counted up by each sequence that takes the nut over; an older one leaves the nut alone then.
    uint32_t motion = 0;
    engine::Ref<engine::MeshRenderer> colourMark;  // the colour's symbol, shown when the player asks for it

    void Init(int32_t color, bool bMask);
    void RefreshSkin(int32_t skinId);
    void ClearMask();
    engine::Task IeClearMask();
    void PlayDownEffect();
    // Shows the symbol of the nut's colour on the quads of its skin when colour marks are on and the
    // colour is not hidden; hides it otherwise.
    void RefreshColourMark();
    // The skin model now shown, or null.
    engine::GameObject* ShownSkin() const;
    engine::MeshRenderer* ShownRenderer() const;

    void Load(engine::PropReader& props) override;

private:
    bool bOwnColorsSaved_ = false;
    int32_t skinId_ = 0;  // the skin last asked for
};
