// Shop entry.
#include "game/screens/ThemeItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

// Fills the entry's id and its references from the template's properties; each string has to match
// a property name there, and the marks are switched by other code.
void ThemeItem::Load(engine::PropReader& p) {
    p.Int("Id", Id);
    p.ComponentRef("btn", btn);
    p.ComponentRef("imgIcon", imgIcon);
    p.ObjectRef("goTag", goTag);
    p.ObjectRef("goSelecting", goSelecting);
    p.ObjectRef("goSelected", goSelected);
    p.ObjectRef("goLocked", goLocked);
    p.ObjectRef("goLockedSelecting", goLockedSelecting);
    p.ObjectRef("goPreview", goPreview);
}
