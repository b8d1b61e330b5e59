// Pointer polling.
#include "engine/input/Input.h"

namespace engine {

bool Input::Poll() {
    const bool had = down_ || up_;
    down_ = up_ = pressOnElement_ = false;
    bool any = false;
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
        } else if (e.kind == Kind::Up) {
            up_ = true;
            held_ = false;
        }
    }
    // The frame after a press or release is one of change too: what it set off shows then.
    return any || had;
}

}  // namespace engine
