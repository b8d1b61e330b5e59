// Marks a screen (or any branch of elements) as taking clicks; disabled, nothing below it does.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class InputReceiver : public Component {
public:
    void Load(PropReader& props) override;
};

}  // namespace engine
