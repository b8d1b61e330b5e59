// A clickable element: clicks on release inside it, shows a pressed and a disabled look, and calls
// its listeners in the order they were added.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Graphic;

class Button : public Component {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted for the looks; defaults to a graphic on the same object
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.95f;

    int AddListener(std::function<void()> fn);
    void RemoveListener(int id);
    void RemoveAllListeners();
    size_t ListenerCount() const { return listeners_.size(); }
    // Calls every listener now (what a click does once the event system has decided it is one).
    void Click();

    bool IsPressed() const { return pressed_; }
    void SetPressed(bool pressed);

    void Awake() override;
    void Update() override;
    void Load(PropReader& props) override;

    // The least width and height, in screen pixels, over which a button takes touches however small
    // it is drawn (0, the default: its rect as drawn). A touch screen sets it: a fingertip needs
    // about 44 CSS pixels.
    static void SetMinTouchSize(float pixels);
    static float MinTouchSize();

private:
    void ApplyLook();
    struct Listener {
        int id;
        std::function<void()> fn;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
    bool pressed_ = false;
    glm::vec3 restScale_{1.0f};
};

}  // namespace engine
