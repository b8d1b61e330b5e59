// Screen base behaviour.
#include "game/ui/UIBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputReceiver.h"
#include "game/ui/SoundMgr.h"
#include "game/ui/Motion.h"

namespace {
float GameNow() { return float(engine::Runtime::Current().time().GameTime()); }
}  // namespace

void UIBase::Load(engine::PropReader& p) {
    p.Int("localizationModuleType", localizationModuleType);
    p.String("btnDefaultClickSoundId", btnDefaultClickSoundId);
    p.ComponentRefs("arrPlaySoundBtn", arrPlaySoundBtn);
    // Paired by index with arrPlaySoundBtn; it may be the shorter of the two, as OnInit fills the
    // gap with the default sound.
    p.Strings("arrBtnSoundId", arrBtnSoundId);
    p.ComponentRefs("arrKeyFirstBtn", arrKeyFirstBtn);
    p.ComponentRefs("arrKeyBackBtn", arrKeyBackBtn);
    p.Bool("bKeysToBoard", bKeysToBoard);
    p.ObjectRefs("arrKeyPopup", arrKeyPopup);
}

bool UIBase::KeysToBoard() const {
    if (!bKeysToBoard) return false;
    // One popup active in the hierarchy is enough to keep the keys from the board; a popup that is
    // gone counts as closed.
    for (const auto& popup : arrKeyPopup)
        if (engine::GameObject* g = popup.Get(); g && g->ActiveInHierarchy()) return false;
    return true;
}

// Meant to run once per screen: a second call would add the click listeners again and each click
// would sound twice.
void UIBase::OnInit() {
    canvas = gameObject()->GetComponent<engine::Canvas>();
    animator = gameObject()->GetComponent<engine::Animator>();
    raycaster = gameObject()->GetComponent<engine::InputReceiver>();
    for (size_t i = 0; i < arrPlaySoundBtn.size(); ++i) {
        engine::Button* b = arrPlaySoundBtn[i].Get();
        if (!b) continue;
        // With three buttons and the ids "default" and "coin", the first and third play
        // btnDefaultClickSoundId and the second plays "coin".
        std::string id = i < arrBtnSoundId.size() ? arrBtnSoundId[i] : "default";
        if (id == "default") id = btnDefaultClickSoundId;
        // The id is captured by value because it ends with this pass of the loop; the sound
        // manager is looked up at the click, when there may be none.
        b->AddListener([id] {
            if (SoundMgr* s = SoundMgr::Instance()) s->PlaySound(id);
        });
    }
}

// The end time comes from the length Motion::Play reports, so a shortened reduced-motion clip also
// ends sooner. On false the old AnimationEndTime stays, and callers must not set their playing
// flag.
bool UIBase::PlayState(const char* state) {
    engine::Animator* a = animator.Get();
    float seconds = 0.0f;
    if (!a || !Motion::Play(*a, state, &seconds)) return false;
    AnimationEndTime = GameNow() + seconds;
    return true;
}

void UIBase::OnOpen(const void*) {
    BPlayingOpenAnimation = false;
    bCloseRecycle = true;
    if (PlayState("Open")) BPlayingOpenAnimation = true;
    if (auto* r = raycaster.Get()) r->SetEnabled(true);
}

void UIBase::OnOpenAnimationEnd() {
    if (auto* r = raycaster.Get()) r->SetEnabled(true);
    BPlayingOpenAnimation = false;
}

void UIBase::OnClose(bool bRecycle) {
    bCloseRecycle = bRecycle;
    BPlayingCloseAnimation = false;
    // Input goes off before the animation starts, so a screen on its way out takes no more taps.
    if (auto* r = raycaster.Get()) r->SetEnabled(false);
    if (PlayState("Close")) BPlayingCloseAnimation = true;
}

void UIBase::OnCloseAnimationEnd() {
    BPlayingCloseAnimation = false;
    // A recycled screen keeps its object and its loader for the next opening; otherwise both go
    // now.
    if (!bCloseRecycle) OnRealDestory();
}

void UIBase::OnRealDestory() {
    // The members are still used after this call, so it relies on Destroy not freeing the
    // component at once.
    engine::GameObject::Destroy(gameObject());
    if (resLoader) {
        resLoader->Dispose();
        resLoader.reset();
    }
}

void UIBase::OnUpdate() {
    const float now = GameNow();
    // A 0.15 s clip started at 10.0 ends on the first update later than 10.15; a clip of zero
    // length ends once the clock has moved at all.
    if (BPlayingOpenAnimation && now > AnimationEndTime) OnOpenAnimationEnd();
    if (BPlayingCloseAnimation && now > AnimationEndTime) OnCloseAnimationEnd();
}

// The warning names the screen and the button, but null is still returned, so callers must check
// it.
engine::Button* UIBase::Btn(const engine::Ref<engine::Button>& ref, const char* name) const {
    engine::Button* b = ref.Get();
    if (!b) engine::Log::Warning(gameObject()->Name() + ": no button " + name);
    return b;
}
