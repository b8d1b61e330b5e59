// Routes the pointer to screen elements: a press lands on the topmost element that takes clicks, and
// its button clicks if the release is on that same button. Made on demand by the first canvas.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Button;
class GameObject;
class Graphic;
class Runtime;

class EventSystem : public Component {
public:
    // The runtime's topmost element at a screen point that takes clicks, or null.
    static Graphic* Raycast(const Runtime& rt, glm::vec2 screen);
    // The button a press at this point would press, or null (an element above it blocks it).
    static Button* ButtonAt(const Runtime& rt, glm::vec2 screen);
    // The same in the current runtime, for the game.
    static Graphic* Raycast(glm::vec2 screen);
    static Button* ButtonAt(glm::vec2 screen);
    static bool IsPointerOverUI(glm::vec2 screen) { return Raycast(screen) != nullptr; }

    // Creates the runtime's event system if it has none.
    static void Ensure(Runtime& rt);
    static EventSystem* Current(const Runtime& rt);

    // Reads this frame's pointer and presses, releases or clicks.
    void Dispatch();
    Button* PressedButton() const { return pressed_.Get(); }
    // Forgets the press in progress: its release clicks nothing (a drag that scrolls a list).
    void CancelPress();
    // Whether the button takes a press at all: active, enabled, interactable and under no group
    // that turns presses off (whether anything covers it is ButtonAt's question).
    static bool Pressable(const Button& button);

    // The button that holds the key focus (see KeyFocus), and the frame drawn around it.
    Ref<Button> keyFocus;
    Ref<GameObject> keyFocusFrame;

    void Awake() override;
    void OnDestroy() override;

private:
    Ref<Button> pressed_;
    int hook_ = 0;
    int frameHook_ = 0;
};

// Queues a tap at the centre of the object's screen rect, as a player's finger would; the click
// happens over the next two frames if nothing covers the button. False (and a warning) if there
// is no active object with a rect at that path.
bool ClickButton(const std::string& path);

}  // namespace engine
