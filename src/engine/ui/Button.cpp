// Button listeners and looks.
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
// Keeps a button's listeners and pressed state and turns them into clicks and looks. Ids only
// rise, so one stays good for removal while others come and go. SetPressed changes the scale, and
// ApplyLook gives the target graphic one of three tints; Update repeats the tint, so a changed
// flag or colour shows without a call.
float g_minTouchSize = 0.0f;
}  // namespace

void Button::SetMinTouchSize(float pixels) { g_minTouchSize = pixels; }

float Button::MinTouchSize() { return g_minTouchSize; }

int Button::AddListener(std::function<void()> fn) {
    listeners_.push_back({nextId_, std::move(fn)});
    return nextId_++;
}

void Button::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Button::RemoveAllListeners() { listeners_.clear(); }

void Button::Click() {
    // A listener may add or remove listeners, or destroy this button: run over a snapshot.
    const auto snapshot = listeners_;
    // Tested before each call, so the rest of the snapshot is skipped once the button is gone.
    Ref<Button> self(this);
    for (const Listener& l : snapshot) {
        if (!self) return;
        runtime().Guard(this, "onClick", l.fn);
    }
}

void Button::SetPressed(bool pressed) {
    if (pressed == pressed_) return;
    // Captured only on the change to pressed: a scale of 2 shrinks to 1.9 at 0.95, and release
    // restores 2.
    if (pressed) restScale_ = transform().localScale;
    pressed_ = pressed;
    transform().SetLocalScale(pressed ? restScale_ * pressedScale : restScale_);
    ApplyLook();
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
    ApplyLook();
}

void Button::Update() { ApplyLook(); }

void Button::ApplyLook() {
    if (Graphic* g = targetGraphic.Get()) g->SetTint(!interactable ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::Load(PropReader& p) {
    p.Bool("interactable", interactable);
    p.ComponentRef("targetGraphic", targetGraphic);
    p.Color("normalColor", normalColor);
    p.Color("pressedColor", pressedColor);
    p.Color("disabledColor", disabledColor);
    p.Float("pressedScale", pressedScale);
}

}  // namespace engine
