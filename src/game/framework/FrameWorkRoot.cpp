// Keeps the framework root alive across scene unloads.
#include "game/framework/FrameWorkRoot.h"

#include "engine/core/Runtime.h"
#include "game/framework/ScreenShape.h"

void FrameWorkRoot::Awake() {
    engine::Runtime::Current().DontDestroyOnLoad(gameObject());
    ScreenShape::Apply();
}
