// Pointer routing to screen elements.
#include "engine/ui/EventSystem.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/KeyFocus.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiRegistry.h"

namespace engine {
namespace {
// Walks from the object up to its root. One enabled group with interactable off is enough to
// refuse, and a group further in cannot turn it back on.
bool GroupsInteractable(const GameObject* g) {
    for (; g; g = g->Parent())
        for (CanvasGroup* cg : g->GetComponents<CanvasGroup>())
            if (cg->enabled() && !cg->interactable) return false;
    return true;
}
}  // namespace

EventSystem* EventSystem::Current(const Runtime& rt) {
    for (EventSystem* e : rt.Ui().eventSystems.All())
        if (e->gameObject() && !e->gameObject()->IsDestroying()) return e;
    return nullptr;
}

void EventSystem::Ensure(Runtime& rt) {
    if (Current(rt)) return;
    GameObject* go = rt.CreateObject("EventSystem", nullptr);
    rt.DontDestroyOnLoad(go);
    go->AddComponent<EventSystem>();
}

void EventSystem::Awake() {
    runtime().Ui().eventSystems.Add(this);
    // The hooks hold a Ref rather than a bare pointer, and check it on each run.
    Ref<EventSystem> self(this);
    hook_ = runtime().AddHook(FramePhase::UiDispatch, [self] {
        if (EventSystem* e = self.Get(); e && e->IsActiveAndEnabled()) e->Dispatch();
    });
    // After everything that moves the focus this frame, before the picture.
    frameHook_ = runtime().AddHook(FramePhase::Render, [self] {
        if (EventSystem* e = self.Get()) KeyFocus::ShowFrame(e->runtime());
    });
}

void EventSystem::OnDestroy() {
    runtime().Ui().eventSystems.Remove(this);
    runtime().RemoveHook(hook_);
    runtime().RemoveHook(frameHook_);
}

void EventSystem::CancelPress() {
    if (Button* b = pressed_.Get()) b->SetPressed(false);
    pressed_ = nullptr;
}

bool EventSystem::Pressable(const Button& b) {
    return b.IsActiveAndEnabled() && b.interactable && GroupsInteractable(b.gameObject());
}

Graphic* EventSystem::Raycast(glm::vec2 screen) { return Raycast(Runtime::Current(), screen); }

Button* EventSystem::ButtonAt(glm::vec2 screen) { return ButtonAt(Runtime::Current(), screen); }

// Both lists are in drawing order, bottom first, so walking them backwards makes the first hit the
// topmost one.
Graphic* EventSystem::Raycast(const Runtime& rt, glm::vec2 screen) {
    const auto canvases = Canvas::SortedRoots(rt);
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        const auto graphics = Graphic::InDrawOrder(**c);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if ((*g)->AcceptsRaycasts() && (*g)->HitTest(screen)) {
                // What a scroll viewport hides is not there to be pressed.
                UiRect clip;
                // Goes on to the elements beneath instead of ending the search.
                if (ScrollRect::ClipFor(**g, clip) && !clip.Contains(screen)) continue;
                return *g;
            }
    }
    return nullptr;
}

Button* EventSystem::ButtonAt(const Runtime& rt, glm::vec2 screen) {
    Graphic* g = Raycast(rt, screen);
    if (!g) return nullptr;
    // Looks upwards from the element hit, so a press on a label inside a button counts for the
    // button. If the topmost hit yields no pressable button, nothing below it is tried.
    Button* b = g->gameObject()->GetComponentInParent<Button>();
    if (!b || !Pressable(*b)) return nullptr;
    return b;
}

// The press is handled before the release, so a tap that begins and ends within one frame still
// clicks.
void EventSystem::Dispatch() {
    Runtime& rt = runtime();
    Input& in = rt.input();
    if (in.GetMouseButtonDown()) {
        // A press still held here never saw its release, so its look is reset before another
        // begins.
        if (Button* old = pressed_.Get()) old->SetPressed(false);
        // Marks a press on an element even when it belongs to no button.
        if (Raycast(rt, in.MousePosition())) in.MarkPressOnScreenElement();
        pressed_ = ButtonAt(rt, in.MousePosition());
        if (Button* b = pressed_.Get()) b->SetPressed(true);
    }
    if (in.GetMouseButtonUp()) {
        Button* b = pressed_.Get();
        // Emptied before Click runs the listeners, so they see no press in progress.
        pressed_ = nullptr;
        if (!b) return;
        b->SetPressed(false);
        // Asked afresh at the release: a pointer that slid off, or a button covered or turned off
        // since the press, gives no click.
        if (ButtonAt(rt, in.MousePosition()) == b) b->Click();
    }
}

// True means only that a tap was queued; whether the object has a button is not checked.
bool ClickButton(const std::string& path) {
    Runtime& rt = Runtime::Current();
    GameObject* go = rt.Find(path);
    RectTransform* rect = go ? go->GetComponent<RectTransform>() : nullptr;
    if (!rect || !go->ActiveInHierarchy()) {
        Log::Warning("ClickButton: no active screen element at " + path);
        return false;
    }
    rt.input().QueueTap(rect->ScreenRect().Center());
    return true;
}

}  // namespace engine
