// Feeds arbitrary text to the template reader and builds whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/TemplateAsset.h"
#include "engine/platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Log::SetStderr(false), true);
    (void)quiet;
    static engine::Runtime rt;
    std::string error;
    auto tpl = engine::TemplateAsset::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
    if (tpl) {
        if (tpl->IsScene() || tpl->Roots().roots_size() != 1) return 0;
        if (engine::GameObject* go = rt.Instantiate(*tpl)) engine::GameObject::Destroy(go);
        rt.Step(1.0 / 60.0);
    }
    return 0;
}
