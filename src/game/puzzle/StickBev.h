// A stick of the board: its nuts bottom first, its pieces and effects, and the board model's state of it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/framework/EventArgsBase.h"

namespace engine {
class BoxCollider;
class MeshRenderer;
class ParticleSystem;
}
class NutBev;
namespace levels {
struct BoardStick;
}

class StickBev : public engine::Component {
public:
    // Posted from GpEventMgr each time a stick becomes finished.
    class StickEndEvent : public EventArgsBase {
    public:
        void Clear() override {}
    };

    static constexpr float distanceHop = 0.3864f;

    // Finished-stick effects and their objects; they start hidden in the template.
    engine::Ref<engine::ParticleSystem> victoryEffect;         // levels of height 5 or less
    engine::Ref<engine::ParticleSystem> heigherVictoryEffect;  // taller levels
    engine::Ref<engine::ParticleSystem> doneEffect;            // stretched along the stick
    std::vector<engine::Ref<engine::MeshRenderer>> listLoopModels;  // body segments, bottom first
    engine::Ref<engine::GameObject> goTop;
    engine::Ref<engine::GameObject> goX, goY, goFull;  // hint markers: refused, accepted, full
    // The hint prop: a glow rising along the stick to move from, an arrow over the one to move to.
    engine::Ref<engine::ParticleSystem> hintGlowEffect;
    engine::Ref<engine::GameObject> goHintArrow;
    static constexpr double kHintArrowBeatSeconds = 0.8;
    static constexpr float kHintArrowBob = 0.18f;
    // The key focus: a light ring with a dark edge around the stick's foot; starts hidden.
    engine::Ref<engine::GameObject> goFocusRing;

    std::vector<engine::Ref<NutBev>> listNutBev;  // bottom first; the last entry is the top nut

    // The board model's state of this stick (a stick not on the board reads as empty and idle).
    bool bEnd() const;
    bool bMoving() const;
    int32_t topColor() const;
    int32_t topColorCount() const;

    // Shapes the stick for a level height: body segments, top piece and hit box.
    void Init(int32_t height);
    // Fades in every nut that the board has uncovered since it was last shown.
    void ShowUncovered();
    // Starts or stops the finished-stick effect as the board's finished state of the stick now says.
    void ShowFinished();
    void PlayVictoryEffect();
    void StopVictoryEffect();
    void ShowHintSource(bool on);
    void ShowHintTarget(bool on);
    // The arrow's bob at a moment of game time, so that it beats however the frames fall.
    void BobHintArrow(double gameTime);
    void ShowFocus(bool on);
    bool FocusShown() const;

    int32_t NutCount() const { return int32_t(listNutBev.size()); }
    NutBev* TopNut() const;
    // World height of the point where a lifted nut waits and flying nuts arrive.
    float HoverHeight() const;
    engine::BoxCollider* HitBox() const;

    void Load(engine::PropReader& props) override;

private:
    const levels::BoardStick* State() const;
    // Lays a looping effect along the stick as it now stands (its box shape from the foot to the top).
    void StretchAlong(engine::ParticleSystem& effect) const;
    std::optional<float> hintArrowRestY_;
};
