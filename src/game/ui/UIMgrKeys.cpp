// Keys on screens: which screen takes them, its main and back buttons, and what each key does there.
#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/KeyFocus.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/Announcer.h"
#include "game/ui/KeyBindings.h"
#include "game/ui/SpokenName.h"
#include "game/ui/UIMgr.h"

namespace {

using engine::KeyFocus;

bool Contains(const std::vector<engine::Button*>& list, const engine::Button* b) {
    return b && std::find(list.begin(), list.end(), b) != list.end();
}

// The first of `buttons` a tap can reach now, or null.
engine::Button* FirstReachable(const engine::Runtime& rt, const std::vector<engine::Ref<engine::Button>>& buttons) {
    for (const auto& ref : buttons)
        if (engine::Button* b = ref.Get(); b && KeyFocus::Reachable(rt, *b)) return b;
    return nullptr;
}

engine::Button* Nearest(const std::vector<engine::Button*>& list, glm::vec2 at) {
    engine::Button* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (engine::Button* b : list)
        if (auto* r = b->gameObject()->GetComponent<engine::RectTransform>()) {
            const glm::vec2 d = r->ScreenRect().Center() - at;
            if (const float dist = glm::dot(d, d); dist < bestDistance) {
                best = b;
                bestDistance = dist;
            }
        }
    return best;
}

bool IsBoardKey(const std::vector<KeyAction>& actions) {
    return std::any_of(actions.begin(), actions.end(), [](KeyAction a) {
        return a == KeyAction::Left || a == KeyAction::Right || a == KeyAction::Up || a == KeyAction::Down ||
               (int(a) >= int(KeyAction::Stick1) && int(a) <= int(KeyAction::Stick10));
    });
}

bool Has(const std::vector<KeyAction>& actions, KeyAction a) {
    return std::find(actions.begin(), actions.end(), a) != actions.end();
}

// Whether a text says something in words: icons (the private-use area) and counts ("+40") do not.
bool HasWords(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (std::isalpha(c)) return true;
            ++i;
            continue;
        }
        const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        // U+E000..U+F8FF: EE xx xx, or EF 80..A3 xx.
        const bool icon = c == 0xEE || (c == 0xEF && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA4);
        if (!icon) return true;
        i += len;
    }
    return false;
}

// The label the button shows now: its first visible text in words.
std::string LabelOf(const engine::Button& button) {
    std::vector<engine::Text*> texts;
    button.gameObject()->GetComponentsInChildren<engine::Text>(texts);
    for (const engine::Text* t : texts)
        if (HasWords(t->text)) return t->text;
    return {};
}

}  // namespace

UIBase* UIMgr::KeyScreen(std::vector<engine::Button*>* buttons) const {
    const engine::Runtime& rt = runtime();
    std::vector<std::pair<int, UIBase*>> open;
    for (const auto& [layer, screens] : dicLayer2UIBaseBev)
        for (const auto& ref : screens) {
            UIBase* ui = ref.Get();
            engine::Canvas* c = ui ? ui->canvas.Get() : nullptr;
            if (!c || ui->gameObject()->IsDestroying() || !ui->gameObject()->ActiveInHierarchy()) continue;
            open.emplace_back(c->EffectiveOrder(), ui);
        }
    std::stable_sort(open.begin(), open.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [order, ui] : open) {
        std::vector<engine::Button*> found = KeyFocus::Buttons(rt, *ui->gameObject());
        if (found.empty()) continue;
        if (buttons) *buttons = std::move(found);
        return ui;
    }
    return nullptr;
}

bool UIMgr::ButtonHasKeyFocus() {
    return engine::Runtime::HasCurrent() && KeyFocus::Focused(engine::Runtime::Current()) != nullptr;
}

bool UIMgr::BoardTakesKeys() {
    // The screen that takes keys is worked out once a frame, before the board's update, and only
    // on a frame with keys in use: finding it looks at every shown button.
    UIMgr* m = Instance();
    UIBase* screen = m ? m->keyScreen_.Get() : nullptr;
    return !screen || screen->KeysToBoard();
}

void UIMgr::FollowKeyScreen() {
    engine::Runtime& rt = runtime();
    std::vector<engine::Button*> buttons;
    UIBase* screen = KeyScreen(&buttons);
    if (!screen) {
        KeyFocus::Set(rt, nullptr);
        keyScreen_ = nullptr;
        keyFirst_ = nullptr;
        return;
    }
    // Over the board nothing is focused until Tab asks for a button.
    engine::Button* first = nullptr;
    if (!screen->KeysToBoard()) {
        first = FirstReachable(rt, screen->arrKeyFirstBtn);
        if (!first && !buttons.empty()) first = buttons.front();
    }
    engine::Button* focused = KeyFocus::Focused(rt);
    if (keyScreen_.Get() != screen || keyFirst_.Get() != first) {
        // A screen opened, or a popup of it came up or went: its main action.
        KeyFocus::Set(rt, first);
    } else if (focused && !Contains(buttons, focused)) {
        // The focused button went (hidden, or a choice that took its place): the nearest one, or
        // over the board the board's own focus.
        KeyFocus::Set(rt, screen->KeysToBoard() ? nullptr : Nearest(buttons, keyFocusAt_));
    }
    keyScreen_ = screen;
    keyFirst_ = first;
    KeyFocus::FocusedCentre(rt, keyFocusAt_);
}

void UIMgr::UpdateKeys() {
    engine::Runtime& rt = runtime();
    engine::Input& in = rt.input();
    auto& presses = in.KeyPresses();
    const bool anyKey = std::any_of(presses.begin(), presses.end(), [](const engine::KeyPress& p) { return !p.taken; });
    if (!in.KeysInUse() && !anyKey) {
        // A tap gives the keys back to the board: its Press is no longer a button's.
        if (KeyFocus::Focused(rt))
            if (UIBase* s = keyScreen_.Get(); s && s->KeysToBoard()) KeyFocus::Set(rt, nullptr);
        return;
    }
    const KeyBindings& keys = KeyBindings::Current();
    FollowKeyScreen();
    if (UIBase* screen = keyScreen_.Get(); screen && screen->CapturesKeys()) return;
    for (size_t i = 0; i < presses.size(); ++i) {
        if (presses[i].taken) continue;
        UIBase* screen = keyScreen_.Get();
        if (!screen) break;
        const engine::GameObject& scope = *screen->gameObject();
        const std::vector<KeyAction> actions = keys.ActionsOf(presses[i]);
        const bool board = screen->KeysToBoard();
        bool pressed = false;
        if (Has(actions, KeyAction::Next) || Has(actions, KeyAction::Previous)) {
            KeyFocus::Step(rt, scope, Has(actions, KeyAction::Next) ? 1 : -1);
            presses[i].taken = true;
        } else if (board) {
            if (Has(actions, KeyAction::Press) && KeyFocus::Focused(rt)) {
                presses[i].taken = true;
                pressed = KeyFocus::Press(rt);
            } else if (IsBoardKey(actions)) {
                KeyFocus::Set(rt, nullptr);
            }
        } else if (Has(actions, KeyAction::Left) || Has(actions, KeyAction::Right) || Has(actions, KeyAction::Up) ||
                   Has(actions, KeyAction::Down)) {
            const engine::FocusDirection d = Has(actions, KeyAction::Left)    ? engine::FocusDirection::Left
                                             : Has(actions, KeyAction::Right) ? engine::FocusDirection::Right
                                             : Has(actions, KeyAction::Up)    ? engine::FocusDirection::Up
                                                                              : engine::FocusDirection::Down;
            KeyFocus::Move(rt, scope, d);
            presses[i].taken = true;
        } else if (Has(actions, KeyAction::Press)) {
            presses[i].taken = true;
            pressed = KeyFocus::Press(rt);
        } else if (Has(actions, KeyAction::Back)) {
            if (engine::Button* back = FirstReachable(rt, screen->arrKeyBackBtn)) {
                presses[i].taken = true;
                back->Click();
                pressed = true;
            }
        }
        // A press may open or close screens: the next key goes to whichever takes keys now.
        if (pressed) FollowKeyScreen();
        KeyFocus::FocusedCentre(rt, keyFocusAt_);
    }
    // A popup over the board that does not pause it (the prop popup) takes every key while it shows.
    if (UIBase* screen = keyScreen_.Get(); screen && screen->bKeysToBoard && !screen->KeysToBoard())
        for (engine::KeyPress& p : presses) p.taken = true;
    SayKeyFocus();
}

void UIMgr::SayKeyFocus() {
    engine::Button* focused = KeyFocus::Focused(runtime());
    if (focused == keySpoken_.Get()) return;
    keySpoken_ = engine::Ref<engine::Button>(focused);
    if (!focused) return;
    // A button says its label; one that shows only an icon (and perhaps a count) says the name it
    // carries for readers.
    std::string name = LabelOf(*focused);
    if (name.empty())
        if (const auto* spoken = focused->gameObject()->GetComponent<SpokenName>()) name = spoken->Text();
    if (!name.empty()) Announcer::FocusedButton(name);
}
