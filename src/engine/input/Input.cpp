// Pointer polling.
#include "engine/input/Input.h"

namespace engine {

void Input::Poll() {
    down_ = up_ = pressOnElement_ = false;
    while (!queue_.empty()) {
        Event e = queue_.front();
        if (e.kind == Kind::FrameBreak) {
            queue_.pop_front();
            break;
        }
        // A second press in one frame waits for the next, so no tap is ever lost.
        if ((e.kind == Kind::Down && (down_ || up_)) || (e.kind == Kind::Up && up_)) break;
        queue_.pop_front();
        position_ = e.pos;
        if (e.kind == Kind::Down) {
            down_ = true;
            held_ = true;
        } else if (e.kind == Kind::Up) {
            up_ = true;
            held_ = false;
        }
    }
}

}  // namespace engine
