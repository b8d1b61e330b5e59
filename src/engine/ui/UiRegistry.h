// A runtime's screen elements: canvases, graphics, event systems, the screens' shape and the fonts.
#pragma once

#include <cstdint>

#include "engine/core/ComponentList.h"
#include "engine/ui/FontCache.h"

namespace engine {

class Canvas;
class EventSystem;
class Graphic;
class Runtime;

struct UiRegistry {
    explicit UiRegistry(Runtime& rt) : fonts(rt) {}

    ComponentList<Canvas> canvases;
    ComponentList<Graphic> graphics;
    ComponentList<EventSystem> eventSystems;
    uint64_t nextCanvasCreation = 1;  // orders canvases of equal sorting order
    float maxAspect = 0.0f;           // see Canvas::SetMaxAspect
    uint64_t drawListBuilds = 0;      // screen pictures worked out (see Graphic::CoveredOnScreen)
    FontCache fonts;
};

}  // namespace engine
