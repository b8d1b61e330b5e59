// Pointer and key polling.
#include "engine/input/Input.h"

namespace engine {

namespace {
struct NamedKey {
    Key key;
    const char* name;
};
constexpr NamedKey kNames[] = {
    {Key::Left, "Left"},       {Key::Right, "Right"},       {Key::Up, "Up"},         {Key::Down, "Down"},
    {Key::Enter, "Enter"},     {Key::Space, "Space"},       {Key::Escape, "Escape"}, {Key::Tab, "Tab"},
    {Key::Backspace, "Backspace"}, {Key::PadA, "PadA"},     {Key::PadB, "PadB"},     {Key::PadX, "PadX"},
    {Key::PadY, "PadY"},       {Key::PadStart, "PadStart"}, {Key::PadBack, "PadBack"}, {Key::PadLeft, "PadLeft"},
    {Key::PadRight, "PadRight"}, {Key::PadUp, "PadUp"},     {Key::PadDown, "PadDown"},
};
}  // namespace

std::string KeyName(Key key) {
    const auto code = uint16_t(key);
    if (code < 256 && CharKey(char(code)) == key && key != Key::None) return std::string(1, char(code));
    for (const NamedKey& n : kNames)
        if (n.key == key) return n.name;
    return "";
}

Key KeyNamed(const std::string& name) {
    if (name.size() == 1) return CharKey(name[0]);
    for (const NamedKey& n : kNames)
        if (name == n.name) return n.key;
    return Key::None;
}

bool IsPadKey(Key key) { return uint16_t(key) >= uint16_t(Key::PadA); }

KeyPress* Input::TakeKey(Key key) {
    for (KeyPress& k : keys_)
        if (k.key == key && !k.taken) {
            k.taken = true;
            return &k;
        }
    return nullptr;
}

bool Input::Poll() {
    const bool had = down_ || up_ || !keys_.empty();
    down_ = up_ = pressOnElement_ = false;
    keys_.swap(keyQueue_);
    keyQueue_.clear();
    if (!keys_.empty()) keysInUse_ = true;
    bool any = !keys_.empty();
    while (!queue_.empty()) {
        Event e = queue_.front();
        if (e.kind == Kind::FrameBreak) {
            queue_.pop_front();
            break;
        }
        // A second press in one frame waits for the next, so no tap is ever lost.
        if ((e.kind == Kind::Down && (down_ || up_)) || (e.kind == Kind::Up && up_)) break;
        queue_.pop_front();
        // A pointer moving with no button held changes nothing on screen (nothing hovers).
        any = any || e.kind != Kind::Move || held_;
        position_ = e.pos;
        if (e.kind == Kind::Down) {
            down_ = true;
            held_ = true;
            keysInUse_ = false;
        } else if (e.kind == Kind::Up) {
            up_ = true;
            held_ = false;
        }
    }
    // The frame after a press or release is one of change too: what it set off shows then.
    return any || had;
}

}  // namespace engine
