// Collecting the screen's triangles.
#include "engine/ui/UiDrawList.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

void UiDrawList::Use(const Texture* texture) {
    if (!batches.empty() && batches.back().texture == texture) return;
    batches.push_back(UiBatch{texture, vertices.size(), 0});
}

void UiDrawList::Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
    if (batches.empty()) Use(nullptr);
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    batches.back().count += 3;
}

void UiDrawList::Quad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
}

void UiDrawList::Build() {
    Clear();
    for (Canvas* canvas : Canvas::SortedRoots())
        for (Graphic* g : Graphic::InDrawOrder(*canvas)) g->Populate(*this);
}

}  // namespace engine
