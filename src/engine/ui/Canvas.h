// A drawing surface for screen elements: drawn over every camera in sorting order, laid out on a
// reference resolution (1080 × 1920 by default) scaled to the window.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;
class Runtime;

class Canvas : public Component {
public:
    // Read as a field; set through SetSortingOrder, which tells the runtime when the order changes.
    const int& sortingOrder = sortingOrder_;
    void SetSortingOrder(int order) { SetAndMarkChanged(sortingOrder_, order); }
    // A canvas inside another draws with its own order only when it overrides sorting.
    bool overrideSorting = false;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    // 0 scales by width, 1 by height, between them a blend in log space.
    float matchWidthOrHeight = 0.5f;
    Ref<Camera> worldCamera;  // kept for the screens that name one; screen canvases draw over every camera
    float planeDistance = 100.0f;

    // Screens laid out for portrait phones: on a window wider than `maxAspect` (width / height) every
    // root canvas covers a centred area of the window's full height and that aspect, and is scaled
    // to its width; 0 (the default) lets canvases cover the whole window. Set for the current runtime.
    static void SetMaxAspect(float maxAspect);
    // The part of the window, in screen pixels, that root canvases cover (of the current runtime).
    static UiRect ScreenArea();
    static UiRect ScreenArea(const Runtime& rt);

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas's size in canvas units (the screen divided by the scale factor).
    glm::vec2 CanvasSize() const;
    bool IsNested() const;
    // The order this canvas's elements draw and take clicks in.
    int EffectiveOrder() const;
    // The canvas whose sorting this one's elements follow (itself, or the nearest sorting ancestor).
    const Canvas* SortingRoot() const;
    uint64_t CreationIndex() const { return creation_; }

    void Awake() override;
    void OnDestroy() override;
    void Load(PropReader& props) override;

    // The runtime's canvases that draw or take clicks on their own, bottom first.
    static std::vector<Canvas*> SortedRoots(const Runtime& rt);

private:
    int sortingOrder_ = 0;
    uint64_t creation_ = 0;
};

}  // namespace engine
