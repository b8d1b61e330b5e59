// Keeps the framework root alive across scene unloads.
#include "framework/FrameWorkRoot.h"

#include "engine/core/Runtime.h"
#include "framework/ScreenShape.h"

void FrameWorkRoot::Awake() {
    engine::Runtime::Current().DontDestroyOnLoad(gameObject());
    ScreenShape::Apply();
}
