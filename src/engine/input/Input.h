// The pointer (mouse and touch as one): what happened this frame and where, in screen pixels
// with the origin at the bottom left.
#pragma once

#include <deque>
#include <functional>

#include <glm/glm.hpp>

namespace engine {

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
    bool down_ = false, up_ = false, held_ = false, pressOnElement_ = false;
    glm::vec2 position_{0.0f};
    std::function<void(glm::vec2)> tapRouter_;
};

}  // namespace engine
