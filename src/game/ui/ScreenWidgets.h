// What every screen does to its widgets: show and hide them, and flip a two-look switch or tab.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

namespace ScreenWidgets {

// A widget that is gone is neither shown nor an error: screens outlive nothing they point at.
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown);
bool IsShown(const engine::Ref<engine::GameObject>& go);

template <class C>
void SetShown(const engine::Ref<C>& c, bool shown) {
    if (C* p = c.Get()) p->gameObject()->SetActive(shown);
}

template <class C>
bool IsShown(const engine::Ref<C>& c) {
    C* p = c.Get();
    return p && p->gameObject()->ActiveSelf();
}

// Child 0 is the button's "on" look, child 1 its "off" look (sound and vibration switches, shop tabs).
void ShowOnOff(const engine::Ref<engine::Button>& button, bool on);

}  // namespace ScreenWidgets
