// What each key does: the player's actions, the keys (and pad buttons) bound to each, and the
// bindings in force in a game. The defaults are the desktop's conventions; a player may change
// them (kept in the settings cache).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

enum class KeyAction {
    Left, Right, Up, Down,  // the focus: over the sticks, or a screen's list or grid
    Press,                  // the focused stick or button, as a tap
    Back,                   // drops a lifted run, else pause; on a screen its back or close button
    Next, Previous,         // the focus over a screen's buttons in reading order (Tab, Shift+Tab)
    Undo, ExtraStick, Hint, Restart, Pause,
    Stick1, Stick2, Stick3, Stick4, Stick5, Stick6, Stick7, Stick8, Stick9, Stick10,
};
constexpr int kKeyActionCount = int(KeyAction::Stick10) + 1;

// "Undo", "Stick3": how the settings and logs name an action; read back by ActionNamed.
const char* ActionName(KeyAction action);
std::optional<KeyAction> ActionNamed(const std::string& name);

// A key as bound: with Shift or without (Shift+Tab is its own binding); Ctrl is ignored, so Ctrl+Z
// undoes as Z does.
struct KeyBinding {
    engine::Key key = engine::Key::None;
    bool shift = false;
    bool operator==(const KeyBinding&) const = default;
};

class KeyBindings {
public:
    static KeyBindings Defaults();
    // The bindings of the current runtime's game (the defaults until a player changes them).
    static KeyBindings& Current();

    const std::vector<KeyBinding>& Of(KeyAction action) const { return keys_[int(action)]; }
    void Set(KeyAction action, std::vector<KeyBinding> keys) { keys_[int(action)] = std::move(keys); }
    // The actions a press is bound to (a key may serve a board action and a screen action alike:
    // Left moves over the sticks and over a grid), in the order of KeyAction.
    std::vector<KeyAction> ActionsOf(const engine::KeyPress& press) const;
    bool Is(const engine::KeyPress& press, KeyAction action) const;

    // The first press of this frame bound to `action` that nothing has taken, taken now.
    bool Take(engine::Input& input, KeyAction action) const;

    // Makes `key` the action's key: a keyboard key replaces the action's keyboard keys, a pad
    // button its pad buttons, so a player who rebinds on the keyboard keeps the pad as it was. A key
    // another action had is taken from it (what the player just pressed is what they want); that
    // action is returned, the first of them if several had it.
    std::optional<KeyAction> Bind(KeyAction action, KeyBinding key);
    // The action that keeps `key` however it is asked for: one of those that move about the screens
    // (Press, Back, Next, Previous) when it is that action's last key of its kind, so that a player
    // on keys alone can always reach the keys screen again.
    std::optional<KeyAction> KeptBy(KeyAction action, KeyBinding key) const;

    // "Z,Backspace,PadX", "Shift+Tab"; ParseKeys reads it back, nothing for a name it does not know.
    static std::string KeysText(const std::vector<KeyBinding>& keys);
    static std::optional<std::vector<KeyBinding>> ParseKeys(const std::string& text);
    // The actions whose keys differ from the defaults, "Undo=U;Restart=" (an action with no key
    // left ends in "="); FromSaved reads it over the defaults, and an entry it cannot read is
    // logged as a warning and leaves that action's default keys.
    std::string Saved() const;
    static KeyBindings FromSaved(const std::string& text);
    // The settings cache's bindings into Current(), at start; Save writes Current() back.
    static void LoadSaved();
    static void Save();

private:
    bool ShiftBound(engine::Key key) const;
    std::vector<std::vector<KeyBinding>> keys_ = std::vector<std::vector<KeyBinding>>(kKeyActionCount);
};
