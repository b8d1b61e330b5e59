// A stick: shape for the level height, the board's state of it shown, finished-stick effects.
#include "game/puzzle/StickBev.h"

#include <cmath>

#include "engine/core/PropReader.h"
#include "engine/input/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/framework/EventArgsPool.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"
#include "game/puzzle/BoardFeedback.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/puzzle/NutBev.h"
#include "game/ui/Motion.h"

// Shows one stick and leaves the rules to the board model. Init fits the body, top piece and hit
// box to the level height, and the effects later stretch to that top piece, so it has to run
// before them. The finished, moving and top-colour queries go through State() to the board at each
// call and keep no copy here. ShowUncovered and ShowFinished bring nuts and effects into line with
// that state after it changes.
void StickBev::Load(engine::PropReader& p) {
    p.ComponentRef("victoryEffect", victoryEffect);
    p.ComponentRef("heigherVictoryEffect", heigherVictoryEffect);
    p.ComponentRef("doneEffect", doneEffect);
    p.ComponentRefs("listLoopModels", listLoopModels);
    p.ObjectRef("goTop", goTop);
    p.ObjectRef("goX", goX);
    p.ObjectRef("goY", goY);
    p.ObjectRef("goFull", goFull);
    p.ComponentRef("hintGlowEffect", hintGlowEffect);
    p.ObjectRef("goHintArrow", goHintArrow);
    p.ObjectRef("goFocusRing", goFocusRing);
}

void StickBev::Init(int32_t height) {
    // A height of 4 shows segments 0 to 2; the top piece stands for the last step.
    for (size_t k = 0; k < listLoopModels.size(); ++k)
        if (engine::MeshRenderer* seg = listLoopModels[k].Get()) seg->gameObject()->SetActive(int32_t(k) < height - 1);
    // For height 5 the top piece sits at 0.2 + 4 * 0.3864 = 1.7456.
    if (engine::GameObject* top = goTop.Get())
        top->transform().SetLocalPosition(glm::vec3(0.0f, 0.2f + float(height - 1) * distanceHop, 0.0f));
    if (engine::BoxCollider* box = HitBox()) {
        // The box starts half a hop above the foot: for height 4 the centre is 0.966 and the size
        // 1.5456, so it spans 0.1932 to 1.7388.
        box->center = glm::vec3(0.0f, float(height + 1) * distanceHop * 0.5f, 0.0f);
        box->size = glm::vec3(1.0f, float(height) * distanceHop, 1.0f);
    }
}

engine::BoxCollider* StickBev::HitBox() const { return gameObject()->GetComponent<engine::BoxCollider>(); }

NutBev* StickBev::TopNut() const { return listNutBev.empty() ? nullptr : listNutBev.back().Get(); }

float StickBev::HoverHeight() const {
    const engine::GameObject* top = goTop.Get();
    return (top ? top->transform().Position().y : transform().Position().y) + 1.0f;
}

// Null when there is no board. The readers below then answer not finished, not moving, colour -1
// and count 0.
const levels::BoardStick* StickBev::State() const {
    const LevelPlayMgr* board = LevelPlayMgr::Instance();
    return board ? board->StateOf(this) : nullptr;
}

bool StickBev::bEnd() const {
    const levels::BoardStick* s = State();
    return s && s->finished;
}

bool StickBev::bMoving() const {
    const levels::BoardStick* s = State();
    return s && s->moving;
}

int32_t StickBev::topColor() const {
    const levels::BoardStick* s = State();
    return s ? s->topColor : -1;
}

int32_t StickBev::topColorCount() const {
    const levels::BoardStick* s = State();
    return s ? s->topCount : 0;
}

void StickBev::ShowUncovered() {
    const levels::BoardStick* s = State();
    if (!s) return;
    // Both lists run bottom first, so index k is the same nut in each, and the loop ends with the
    // shorter one. ClearMask drops bMasking, so calling this again does not restart a fade.
    for (size_t k = 0; k < listNutBev.size() && k < s->nuts.size(); ++k)
        if (NutBev* nut = listNutBev[k].Get(); nut && nut->bMasking && !s->nuts[k].hidden) nut->ClearMask();
}

void StickBev::ShowFinished() {
    if (bEnd())
        PlayVictoryEffect();
    else
        StopVictoryEffect();
}

void StickBev::PlayVictoryEffect() {
    engine::ParticleSystem* effect =
        LevelPlayMgr::Instance()->levelHeight <= 5 ? victoryEffect.Get() : heigherVictoryEffect.Get();
    // The burst celebrates; the glow along the stick is what tells it is finished, so only the
    // burst gives way to reduced motion.
    if (effect && !Motion::Reduced()) {
        effect->gameObject()->SetActive(true);
        effect->Play();
    }
    if (engine::ParticleSystem* done = doneEffect.Get()) StretchAlong(*done);
    // Sound and event do not depend on the effects above, so they still go out with reduced motion
    // or a missing effect.
    BoardFeedback::PlaySound("105");
    GpEvtSystem::PostEvent(GpEventMgr::Instance(), EventArgsPool::Get<StickEndEvent>());
}

void StickBev::StretchAlong(engine::ParticleSystem& effect) const {
    effect.gameObject()->SetActive(true);
    // With the top at 1.7456 the effect is 2.2456 long and its centre lies at 1.4228.
    const float g = goTop ? goTop->transform().localPosition.y : 0.0f;
    effect.transform().SetLocalPosition(glm::vec3(0.0f, (g + 0.5f) * 0.5f + 0.3f, 0.0f));
    effect.shapeScale = glm::vec3(1.0f, 1.0f, g + 0.5f);
    effect.Play();
}

void StickBev::ShowHintSource(bool on) {
    engine::ParticleSystem* glow = hintGlowEffect.Get();
    if (!glow) return;
    if (on) {
        StretchAlong(*glow);
    } else {
        glow->Stop();
        glow->gameObject()->SetActive(false);
    }
}

void StickBev::ShowHintTarget(bool on) {
    engine::GameObject* arrow = goHintArrow.Get();
    if (!arrow) return;
    // Where the template puts it is where it bobs up from.
    if (!hintArrowRestY_) hintArrowRestY_ = arrow->transform().localPosition.y;
    arrow->SetActive(on);
    // Time 0 puts the arrow at mid-beat, 0.09 above its rest height. When it has just been hidden,
    // the call returns without moving it.
    BobHintArrow(0.0);
}

void StickBev::BobHintArrow(double gameTime) {
    engine::GameObject* arrow = goHintArrow.Get();
    if (!arrow || !arrow->ActiveSelf() || !hintArrowRestY_) return;
    // One beat lasts 0.8 s: at 0.2 s the sine is 1 and the arrow is 0.18 above rest, at 0.6 s it
    // is back at rest. It does not dip below that height.
    const double phase = gameTime / kHintArrowBeatSeconds * 2.0 * 3.14159265358979;
    glm::vec3 at = arrow->transform().localPosition;
    // Held at the top of its beat with reduced motion: the arrow still points, it only stops bobbing.
    at.y = *hintArrowRestY_ + kHintArrowBob * (Motion::Reduced() ? 1.0f : float(0.5 + 0.5 * std::sin(phase)));
    arrow->transform().SetLocalPosition(at);
}

void StickBev::StopVictoryEffect() {
    // Both bursts are hidden whatever the level height, so no caller has to know which one was
    // played.
    for (auto* effect : {victoryEffect.Get(), heigherVictoryEffect.Get(), doneEffect.Get()})
        if (effect) effect->gameObject()->SetActive(false);
    if (engine::ParticleSystem* done = doneEffect.Get()) done->Stop();
}

void StickBev::ShowFocus(bool on) {
    // Acts on a change only, so repeating the same state costs nothing.
    if (engine::GameObject* ring = goFocusRing.Get(); ring && ring->ActiveSelf() != on) ring->SetActive(on);
}

bool StickBev::FocusShown() const {
    // Asks the whole hierarchy, so a ring switched on under a hidden parent counts as not shown.
    const engine::GameObject* ring = goFocusRing.Get();
    return ring && ring->ActiveInHierarchy();
}
