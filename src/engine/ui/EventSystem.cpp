// Pointer routing to screen elements.
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
namespace {
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> all;
    return all;
}

bool GroupsInteractable(const GameObject* g) {
    for (; g; g = g->Parent())
        for (CanvasGroup* cg : g->GetComponents<CanvasGroup>())
            if (cg->enabled() && !cg->interactable) return false;
    return true;
}
}  // namespace

EventSystem* EventSystem::Current() {
    for (EventSystem* e : Systems())
        if (e->gameObject() && !e->gameObject()->IsDestroying()) return e;
    return nullptr;
}

void EventSystem::Ensure() {
    if (Current() || !Runtime::HasCurrent()) return;
    Runtime& rt = Runtime::Current();
    GameObject* go = rt.CreateObject("EventSystem", nullptr);
    rt.DontDestroyOnLoad(go);
    go->AddComponent<EventSystem>();
}

void EventSystem::Awake() {
    Systems().push_back(this);
    Ref<EventSystem> self(this);
    hook_ = Runtime::Current().AddHook(FramePhase::UiDispatch, [self] {
        if (EventSystem* e = self.Get(); e && e->IsActiveAndEnabled()) e->Dispatch();
    });
}

void EventSystem::OnDestroy() {
    auto& all = Systems();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (Runtime::HasCurrent()) Runtime::Current().RemoveHook(hook_);
}

void EventSystem::CancelPress() {
    if (Button* b = pressed_.Get()) b->SetPressed(false);
    pressed_ = nullptr;
}

Graphic* EventSystem::Raycast(glm::vec2 screen) {
    const auto canvases = Canvas::SortedRoots();
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        const auto graphics = Graphic::InDrawOrder(**c);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if ((*g)->AcceptsRaycasts() && (*g)->HitTest(screen)) {
                // What a scroll viewport hides is not there to be pressed.
                UiRect clip;
                if (ScrollRect::ClipFor(**g, clip) && !clip.Contains(screen)) continue;
                return *g;
            }
    }
    return nullptr;
}

Button* EventSystem::ButtonAt(glm::vec2 screen) {
    Graphic* g = Raycast(screen);
    if (!g) return nullptr;
    Button* b = g->gameObject()->GetComponentInParent<Button>();
    if (!b || !b->IsActiveAndEnabled() || !b->interactable || !GroupsInteractable(b->gameObject())) return nullptr;
    return b;
}

void EventSystem::Dispatch() {
    Input& in = Runtime::Current().input();
    if (in.GetMouseButtonDown()) {
        if (Button* old = pressed_.Get()) old->SetPressed(false);
        if (Raycast(in.MousePosition())) in.MarkPressOnScreenElement();
        pressed_ = ButtonAt(in.MousePosition());
        if (Button* b = pressed_.Get()) b->SetPressed(true);
    }
    if (in.GetMouseButtonUp()) {
        Button* b = pressed_.Get();
        pressed_ = nullptr;
        if (!b) return;
        b->SetPressed(false);
        if (ButtonAt(in.MousePosition()) == b) b->Click();
    }
}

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
