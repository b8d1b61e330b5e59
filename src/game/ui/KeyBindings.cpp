// The default keys, the look-up of a press, and the bindings the player chose, kept as text.
#include "game/ui/KeyBindings.h"

#include <algorithm>

#include "game/framework/Game.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"

#include "engine/platform/Log.h"

namespace {
// Indexed by KeyAction, so the order must match the enum; a missing name would leave a null entry.
// The names are also written into saved bindings, so renaming one makes entries stored under the
// old name unreadable.
constexpr const char* kNames[kKeyActionCount] = {
    "Left", "Right", "Up", "Down", "Press", "Back", "Next", "Previous", "Undo", "ExtraStick", "Hint", "Restart",
    "Pause", "Stick1", "Stick2", "Stick3", "Stick4", "Stick5", "Stick6", "Stick7", "Stick8", "Stick9", "Stick10",
};
}  // namespace

const char* ActionName(KeyAction action) { return kNames[int(action)]; }

// Matches the whole name, case included.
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
    // The digits 1 to 9 go to the first nine sticks and 0 to the tenth. This relies on Stick1 to
    // Stick10 being consecutive in the enum.
    for (int i = 0; i < 10; ++i) b.Set(KeyAction(int(KeyAction::Stick1) + i), {{CharKey(char(i < 9 ? '1' + i : '0'))}});
    return b;
}

// The local struct gives the bindings a type of their own to be kept under in the game, starting
// from the defaults. Callers get a reference, so assigning to it changes the keys in force.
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
    // By default Shift+A still moves Left, but Shift+Tab is not Next, because Previous binds it
    // with Shift.
    for (const KeyBinding& k : Of(action))
        if (k.key == press.key && !k.shift && !ShiftBound(press.key)) return true;
    return false;
}

// Looks through all actions, not just the one being tested: a Shift binding anywhere stops the
// plain key from answering with Shift held.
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

// Marks the press in the input's own list, so a second call in the frame passes over it. When two
// actions share a key, the caller that asks first gets it.
bool KeyBindings::Take(engine::Input& input, KeyAction action) const {
    for (engine::KeyPress& press : input.KeyPresses())
        if (!press.taken && Is(press, action)) {
            press.taken = true;
            return true;
        }
    return false;
}

// Binding X to Undo takes it from ExtraStick, which is left with no key and is returned. Undo
// loses Z and Backspace but keeps its pad button, ending as X, PadX. KeptBy is not consulted here,
// so a caller that wants its protection must ask before binding.
std::optional<KeyAction> KeyBindings::Bind(KeyAction action, KeyBinding key) {
    std::optional<KeyAction> from;
    for (int i = 0; i < kKeyActionCount; ++i) {
        if (KeyAction(i) == action) continue;
        auto& keys = keys_[size_t(i)];
        const auto at = std::find(keys.begin(), keys.end(), key);
        if (at == keys.end()) continue;
        keys.erase(at);
        if (!from) from = KeyAction(i);
    }
    auto& mine = keys_[int(action)];
    const bool pad = engine::IsPadKey(key.key);
    std::erase_if(mine, [pad](const KeyBinding& k) { return engine::IsPadKey(k.key) == pad; });
    // Keyboard keys first, as the defaults list them.
    mine.insert(pad ? mine.end() : mine.begin(), key);
    return from;
}

// With the defaults, asking for Escape on behalf of Hint returns Back, whose only keyboard key it
// is. Space is free to go, since Press still has Enter. An action never blocks its own key.
std::optional<KeyAction> KeyBindings::KeptBy(KeyAction action, KeyBinding key) const {
    const bool pad = engine::IsPadKey(key.key);
    for (KeyAction owner : {KeyAction::Press, KeyAction::Back, KeyAction::Next, KeyAction::Previous}) {
        if (owner == action) continue;
        const auto& keys = Of(owner);
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) continue;
        const auto sameKind = std::count_if(keys.begin(), keys.end(),
                                            [pad](const KeyBinding& k) { return engine::IsPadKey(k.key) == pad; });
        if (sameKind == 1) return owner;
    }
    return std::nullopt;
}

std::string KeyBindings::KeysText(const std::vector<KeyBinding>& keys) {
    std::string out;
    for (const KeyBinding& k : keys) {
        if (!out.empty()) out += ',';
        out += (k.shift ? "Shift+" : "") + engine::KeyName(k.key);
    }
    return out;
}

// Empty text is valid and gives an empty list, which is how an action without keys is read back.
// One unknown name rejects the whole list, so a binding is never half read.
std::optional<std::vector<KeyBinding>> KeyBindings::ParseKeys(const std::string& text) {
    std::vector<KeyBinding> keys;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        std::string name = text.substr(at, end - at);
        KeyBinding k;
        if (name.rfind("Shift+", 0) == 0) {
            k.shift = true;
            // Drops the six characters of "Shift+".
            name = name.substr(6);
        }
        k.key = engine::KeyNamed(name);
        if (k.key == engine::Key::None) return std::nullopt;
        keys.push_back(k);
        at = end + 1;
        if (end + 1 == text.size()) return std::nullopt;  // a trailing comma: cut short
    }
    return keys;
}

// Lists are compared in order, so the same keys in another order count as changed. After U is
// bound to Undo, the entry reads "Undo=U,PadX".
std::string KeyBindings::Saved() const {
    const KeyBindings defaults = Defaults();
    std::string out;
    for (int i = 0; i < kKeyActionCount; ++i) {
        if (keys_[size_t(i)] == defaults.keys_[size_t(i)]) continue;
        if (!out.empty()) out += ';';
        out += std::string(kNames[i]) + "=" + KeysText(keys_[size_t(i)]);
    }
    return out;
}

// Entries are set directly rather than through Bind, so a key named under two actions stays with
// both. If an action appears twice, the last readable entry wins.
KeyBindings KeyBindings::FromSaved(const std::string& text) {
    KeyBindings b = Defaults();
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(';', at);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(at, end - at);
        // Moves on before the entry is checked, so that skipping a bad one cannot repeat it
        // forever.
        at = end + 1;
        const size_t eq = entry.find('=');
        const std::optional<KeyAction> action = eq == std::string::npos ? std::nullopt : ActionNamed(entry.substr(0, eq));
        // Parsed only once the action is known, which also means that an equals sign was found.
        const auto keys = action ? ParseKeys(entry.substr(eq + 1)) : std::nullopt;
        if (!keys) {
            engine::Log::Warning("KeyBindings: stored binding \"" + entry + "\" ignored, default keys kept");
            continue;
        }
        b.Set(*action, *keys);
    }
    return b;
}

// Replaces all the bindings in force at once; without a cache they stay as they are.
void KeyBindings::LoadSaved() {
    const PlayerLocalCacheMgr* cache = PlayerLocalCacheMgr::instance;
    if (!cache) return;
    Current() = FromSaved(cache->GetString(Msg::BoundKeys, ""));
}

// Without a cache nothing is stored, and the bindings in force still apply.
void KeyBindings::Save() {
    if (PlayerLocalCacheMgr* cache = PlayerLocalCacheMgr::instance) cache->SetString(Msg::BoundKeys, Current().Saved());
}
