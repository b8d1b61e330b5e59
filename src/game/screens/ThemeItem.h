// One shop entry (a background or a nut skin): its button, its icon and the marks that show its state.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

class ThemeItem : public engine::Component {
public:
    int32_t Id = 0;
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Image> imgIcon;
    engine::Ref<engine::GameObject> goTag;
    engine::Ref<engine::GameObject> goSelecting;
    engine::Ref<engine::GameObject> goSelected;
    engine::Ref<engine::GameObject> goLocked;
    engine::Ref<engine::GameObject> goLockedSelecting;
    engine::Ref<engine::GameObject> goPreview;

    void Load(engine::PropReader& props) override;
};
