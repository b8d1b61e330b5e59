// The pointer (mouse and touch as one): what happened this frame and where, in screen pixels
// with the origin at the bottom left; and the keys pressed this frame, a game pad's buttons among
// them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// A key as the game sees it. Letters and digits keep their upper-case ASCII code ('A'..'Z',
// '0'..'9'); a game pad's buttons are keys of their own, its d-pad and left stick arrive as the
// Pad arrows.
enum class Key : uint16_t {
    None = 0,
    Left = 256, Right, Up, Down, Enter, Space, Escape, Tab, Backspace,
    PadA = 512, PadB, PadX, PadY, PadStart, PadBack, PadLeft, PadRight, PadUp, PadDown,
};
// The key of a letter or digit ('a' and 'A' alike); None for any other character.
constexpr Key CharKey(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? Key(uint16_t(c)) : Key::None;
}
// "Left", "Z", "7", "PadA": how logs and the settings name a key; KeyNamed reads it back (None
// for a name it does not know).
std::string KeyName(Key key);
Key KeyNamed(const std::string& name);
bool IsPadKey(Key key);

struct KeyPress {
    Key key = Key::None;
    bool shift = false;
    bool ctrl = false;
    bool repeat = false;  // held down: the keyboard's own repeat
    // Set by whatever acted on it, so that what lies behind (the board under a popup) does not.
    bool taken = false;
};

class Input {
public:
    bool GetMouseButtonDown() const { return down_; }
    bool GetMouseButtonUp() const { return up_; }
    bool GetMouseButton() const { return held_; }
    glm::vec2 MousePosition() const { return position_; }
    // Whether this frame's press landed on a screen element; the world behind ignores such a press,
    // whatever the element does before the release (a quick click may close it in the same frame).
    bool PressOnScreenElement() const { return pressOnElement_; }
    void MarkPressOnScreenElement() { pressOnElement_ = down_; }

    // Backends and tests queue pointer events; each is seen on the next frame's poll.
    void QueuePointerDown(glm::vec2 pos) { queue_.push_back({Kind::Down, pos}); }
    void QueuePointerUp(glm::vec2 pos) { queue_.push_back({Kind::Up, pos}); }
    void QueuePointerMove(glm::vec2 pos) { queue_.push_back({Kind::Move, pos}); }
    // A tap: down on one frame, up on the next.
    void QueueTap(glm::vec2 pos) {
        if (tapRouter_) {
            tapRouter_(pos);
            return;
        }
        QueuePointerDown(pos);
        queue_.push_back({Kind::FrameBreak, pos});
        QueuePointerUp(pos);
    }

    // Taps made by the program (the autoplay's, a clicked button path) go to the router instead of
    // the queue: a front end with a real screen performs them as a finger would. Empty: queued.
    void RouteTaps(std::function<void(glm::vec2)> router) { tapRouter_ = std::move(router); }

    // Backends and tests queue key presses; every press queued before a frame is seen on it.
    void QueueKey(KeyPress press) { keyQueue_.push_back(press); }
    // This frame's key presses, in the order they came.
    std::vector<KeyPress>& KeyPresses() { return keys_; }
    // The first press of `key` this frame that nothing has taken yet, taken now; null when none.
    KeyPress* TakeKey(Key key);
    // Whether the player last used keys (or a pad) rather than the pointer: a press of the pointer
    // clears it, any key sets it. What shows a key focus shows it only while this holds.
    bool KeysInUse() const { return keysInUse_; }

    // Called once per frame by the runtime: applies queued events up to the next frame break.
    // True when any was applied.
    bool Poll();

private:
    enum class Kind { Down, Up, Move, FrameBreak };
    struct Event {
        Kind kind;
        glm::vec2 pos;
    };
    std::deque<Event> queue_;
    std::vector<KeyPress> keyQueue_, keys_;
    bool keysInUse_ = false;
    bool down_ = false, up_ = false, held_ = false, pressOnElement_ = false;
    glm::vec2 position_{0.0f};
    std::function<void(glm::vec2)> tapRouter_;
};

}  // namespace engine
