// Canvas group settings.
#include "engine/ui/CanvasGroup.h"

#include "engine/core/PropReader.h"

namespace engine {

// Fills a group's fade and click switches from stored properties, bypassing SetAlpha's change
// mark.
void CanvasGroup::Load(PropReader& p) {
    p.Float("alpha", alpha_);
    p.Bool("interactable", interactable);
    p.Bool("blocksRaycasts", blocksRaycasts);
}

}  // namespace engine
