// The default keys and the look-up of a press.
#include "game/ui/KeyBindings.h"

#include "game/framework/Game.h"

namespace {
constexpr const char* kNames[kKeyActionCount] = {
    "Left", "Right", "Up", "Down", "Press", "Back", "Next", "Previous", "Undo", "ExtraStick", "Hint", "Restart",
    "Pause", "Stick1", "Stick2", "Stick3", "Stick4", "Stick5", "Stick6", "Stick7", "Stick8", "Stick9", "Stick10",
};
}  // namespace

const char* ActionName(KeyAction action) { return kNames[int(action)]; }

std::optional<KeyAction> ActionNamed(const std::string& name) {
    for (int i = 0; i < kKeyActionCount; ++i)
        if (name == kNames[i]) return KeyAction(i);
    return std::nullopt;
}

KeyBindings KeyBindings::Defaults() {
    using engine::CharKey;
    using engine::Key;
    KeyBindings b;
    b.Set(KeyAction::Left, {{Key::Left}, {CharKey('A')}, {Key::PadLeft}});
    b.Set(KeyAction::Right, {{Key::Right}, {CharKey('D')}, {Key::PadRight}});
    b.Set(KeyAction::Up, {{Key::Up}, {Key::PadUp}});
    b.Set(KeyAction::Down, {{Key::Down}, {Key::PadDown}});
    b.Set(KeyAction::Press, {{Key::Space}, {Key::Enter}, {Key::PadA}});
    b.Set(KeyAction::Back, {{Key::Escape}, {Key::PadB}});
    b.Set(KeyAction::Next, {{Key::Tab}});
    b.Set(KeyAction::Previous, {{Key::Tab, true}});
    b.Set(KeyAction::Undo, {{CharKey('Z')}, {Key::Backspace}, {Key::PadX}});
    b.Set(KeyAction::ExtraStick, {{CharKey('X')}});
    b.Set(KeyAction::Hint, {{CharKey('H')}, {Key::PadY}});
    b.Set(KeyAction::Restart, {{CharKey('R')}});
    b.Set(KeyAction::Pause, {{Key::PadStart}});
    for (int i = 0; i < 10; ++i) b.Set(KeyAction(int(KeyAction::Stick1) + i), {{CharKey(char(i < 9 ? '1' + i : '0'))}});
    return b;
}

KeyBindings& KeyBindings::Current() {
    struct InForce {
        KeyBindings keys = Defaults();
    };
    return Game::Current().Get<InForce>().keys;
}

bool KeyBindings::Is(const engine::KeyPress& press, KeyAction action) const {
    for (const KeyBinding& k : Of(action))
        if (k.key == press.key && k.shift == press.shift) return true;
    // A letter or arrow bound without Shift answers with Shift held too, unless Shift makes a
    // binding of its own for that key (Shift+Tab).
    if (!press.shift) return false;
    for (const KeyBinding& k : Of(action))
        if (k.key == press.key && !k.shift && !ShiftBound(press.key)) return true;
    return false;
}

bool KeyBindings::ShiftBound(engine::Key key) const {
    for (const auto& keys : keys_)
        for (const KeyBinding& k : keys)
            if (k.key == key && k.shift) return true;
    return false;
}

std::vector<KeyAction> KeyBindings::ActionsOf(const engine::KeyPress& press) const {
    std::vector<KeyAction> out;
    for (int i = 0; i < kKeyActionCount; ++i)
        if (Is(press, KeyAction(i))) out.push_back(KeyAction(i));
    return out;
}

bool KeyBindings::Take(engine::Input& input, KeyAction action) const {
    for (engine::KeyPress& press : input.KeyPresses())
        if (!press.taken && Is(press, action)) {
            press.taken = true;
            return true;
        }
    return false;
}
