// The key focus over screen buttons: which buttons a key can reach (those a tap could press now),
// their reading order, moving to the next one or the nearest in a direction, pressing the focused
// one as a tap would, and the frame that shows it while keys are in use. Which buttons make a
// screen, and which keys do what, is the game's to say.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Button;
class GameObject;
class Runtime;

enum class FocusDirection { Left, Right, Up, Down };

class KeyFocus {
public:
    // Whether a key may reach the button: a tap at it would press it now (nothing covers it, it is
    // shown, interactable and does something); one scrolled out of its list counts while the
    // list's viewport itself is uncovered.
    static bool Reachable(const Runtime& rt, const Button& button);
    // The reachable buttons under `scope`, in reading order: top to bottom by rows (buttons whose
    // rectangles share a band of height make one row), left to right within a row.
    static std::vector<Button*> Buttons(const Runtime& rt, const GameObject& scope);

    // Null when no button holds the focus (or the event system is not made yet).
    static Button* Focused(const Runtime& rt);
    // Focuses the button (null: none), scrolling its list to show it.
    static void Set(Runtime& rt, Button* button);
    // The next (`step` 1) or previous (-1) reachable button under `scope`, wrapping; from no focus
    // the first or the last. Returns the new focus (null if `scope` has none).
    static Button* Step(Runtime& rt, const GameObject& scope, int step);
    // The nearest reachable button under `scope` in that direction from the focused one; the focus
    // stays where it is when there is none that way. From no focus: the first in reading order.
    static Button* Move(Runtime& rt, const GameObject& scope, FocusDirection direction);
    // Clicks the focused button if a tap could press it now, through the button's own click.
    static bool Press(Runtime& rt);
    // Where the focused button is, in screen pixels (its rectangle's centre); false with none.
    static bool FocusedCentre(const Runtime& rt, glm::vec2& centre);

    // Keeps the frame around the focused button, shown only while the player uses keys; the
    // event system calls it every frame before the picture.
    static void ShowFrame(Runtime& rt);
};

}  // namespace engine
