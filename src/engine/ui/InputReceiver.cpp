// Input receiver settings.
#include "engine/ui/InputReceiver.h"

#include "engine/core/PropReader.h"

namespace engine {

void InputReceiver::Load(PropReader& p) {
    bool on = true;
    if (p.Bool("enabled", on)) SetEnabled(on);
}

}  // namespace engine
