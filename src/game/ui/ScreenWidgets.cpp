// Showing, hiding and switching screen widgets.
#include "game/ui/ScreenWidgets.h"

#include "engine/ui/Button.h"

namespace ScreenWidgets {

void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* g = go.Get()) g->SetActive(shown);
}

bool IsShown(const engine::Ref<engine::GameObject>& go) {
    engine::GameObject* g = go.Get();
    return g && g->ActiveSelf();
}

// Both looks are set in one call, so a button with two children shows exactly one of them. With a
// single child only the on look is switched, and a missing button is skipped.
void ShowOnOff(const engine::Ref<engine::Button>& button, bool on) {
    engine::Button* b = button.Get();
    if (!b) return;
    engine::GameObject* go = b->gameObject();
    if (go->ChildCount() > 0) go->Child(0)->SetActive(on);
    if (go->ChildCount() > 1) go->Child(1)->SetActive(!on);
}

}  // namespace ScreenWidgets
