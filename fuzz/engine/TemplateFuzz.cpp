// Feeds arbitrary text to the template reader as a small tree of files that may nest each other,
// and builds whatever it accepts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

// A folder in memory (/dev/shm where there is one): the asset system reads real files, and the
// fuzzer should not wear out a disk.
const fs::path& Root() {
    static const fs::path root = [] {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path r = base / ("spindle-template-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(r / "Assets", ec);
        return r;
    }();
    // Registered once the path exists, so it runs before the path is destroyed.
    static const bool cleanup = (std::atexit([] {
                                     std::error_code ignored;
                                     fs::remove_all(Root(), ignored);
                                 }),
                                 true);
    (void)cleanup;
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
