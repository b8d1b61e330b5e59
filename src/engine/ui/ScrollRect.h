// A viewport over content taller than itself: a drag that starts inside moves the content up and
// down, and nothing of the content draws or takes clicks outside the viewport.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Graphic;

class ScrollRect : public Component {
public:
    Ref<RectTransform> content;  // moved by the drag; by default the first child
    // How far the pointer travels, in pixels, before a press becomes a drag instead of a click.
    float dragThreshold = 20.0f;

    // How far the content can move: how much of it lies below the viewport at rest, in canvas units.
    float ScrollRange() const;
    float Offset() const { return offset_; }
    void SetOffset(float offset);

    // The screen rect that clips this graphic, if a scroll viewport holds it; false if none does.
    static bool ClipFor(const Graphic& graphic, UiRect& clip);

    void Start() override;
    void Update() override;
    void Load(PropReader& props) override;

private:
    RectTransform* Content() const;
    RectTransform* Viewport() const;

    float offset_ = 0.0f;
    glm::vec2 restPosition_{0.0f};
    bool haveRest_ = false;
    bool tracking_ = false;  // a press began inside the viewport
    bool dragging_ = false;
    glm::vec2 pressAt_{0.0f};
    float offsetAtPress_ = 0.0f;
};

}  // namespace engine
