// Feeds arbitrary text to the template reader as a small tree of files that may nest each other,
// and builds whatever it accepts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../ScratchDir.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateAsset.h"
#include "engine/platform/Log.h"

namespace {

namespace fs = std::filesystem;

// The input holds up to four files, "Assets/T0.json" to "Assets/T3.json", separated by lines of
// "----"; T0 is built and may name the others (or itself) as nested templates.
constexpr int kFiles = 4;
constexpr const char* kSeparator = "\n----\n";

// The asset root: T files under Assets/ in the target's scratch folder.
const fs::path& Root() {
    static const fs::path root = [] {
        std::error_code ec;
        fs::create_directories(ScratchDir("spindle-template-fuzz") / "Assets", ec);
        return ScratchDir("spindle-template-fuzz");
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Log::SetStderr(false), true);
    (void)quiet;
    static engine::Runtime rt;
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int i = 0; i < kFiles; ++i) {
        const fs::path file = Root() / "Assets" / ("T" + std::to_string(i) + ".json");
        if (start > input.size()) {
            std::error_code ec;
            fs::remove(file, ec);
            continue;
        }
        size_t end = input.find(kSeparator, start);
        if (end == std::string::npos) end = input.size();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << input.substr(start, end - start);
        start = end + std::string(kSeparator).size();
    }
    // A fresh asset system per input: templates are cached by address.
    rt.SetAssetRoot(Root().string());
    auto tpl = rt.Assets().LoadTemplate("Assets/T0.json");
    if (tpl && !tpl->IsScene() && tpl->Roots().roots_size() == 1) {
        if (engine::GameObject* go = rt.Instantiate(*tpl)) engine::GameObject::Destroy(go);
        rt.Step(1.0 / 60.0);
    }
    return 0;
}
