// Address checks, file loads and reference counts.
#include "engine/assets/AssetSystem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "engine/core/TemplateAsset.h"
#include "engine/platform/Log.h"

namespace engine {

namespace fs = std::filesystem;

// Turns an asset address into a file under the root and hands out counted handles to what was
// loaded from it. A load first looks for an entry by address and type; on a miss the address is
// checked, resolved and passed to the loader registered for that type, which reads through
// ReadFile. Failed loads get an entry too, holding null, so the file is not tried again while
// handles to it are out. ReadFile leaves `out` untouched when it returns false.
bool ReadFile(const std::string& path, std::string& out) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // A size that cannot be read is no refusal: the open below then decides. A file of exactly the
    // limit still passes.
    if (!ec && size > kMaxAssetFileBytes) {
        Log::Error("file " + path + " is refused: " + std::to_string(size) + " bytes, more than the " +
                   std::to_string(kMaxAssetFileBytes >> 20) + " MiB a file of the game may have");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

AssetSystem::AssetSystem(std::string root, const ComponentRegistry* types) : root_(std::move(root)) {
    loaders_[typeid(BytesAsset)] = [](const std::string& path, const std::string&) -> std::shared_ptr<void> {
        std::string s;
        if (!ReadFile(path, s)) return nullptr;
        auto a = std::make_shared<BytesAsset>();
        a->data.assign(s.begin(), s.end());
        return a;
    };
    loaders_[typeid(TextAsset)] = [](const std::string& path, const std::string&) -> std::shared_ptr<void> {
        auto a = std::make_shared<TextAsset>();
        if (!ReadFile(path, a->text)) return nullptr;
        return a;
    };
    loaders_[typeid(AudioClip)] = [](const std::string& path, const std::string& address) -> std::shared_ptr<void> {
        std::string s;
        if (!ReadFile(path, s)) return nullptr;
        // Without a sound device nothing decodes the clip; a file that is no wave is caught here.
        if (address.size() > 4 && address.compare(address.size() - 4, 4, ".wav") == 0 &&
            (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0))
            return nullptr;
        auto a = std::make_shared<AudioClip>();
        a->address = address;
        a->data.assign(s.begin(), s.end());
        return a;
    };
    // The lambda keeps the bare `types` pointer, so a registry passed in must outlive the template
    // loads made here.
    loaders_[typeid(TemplateAsset)] = [types](const std::string& path, const std::string& address) -> std::shared_ptr<void> {
        std::string text;
        if (!ReadFile(path, text)) return nullptr;
        std::string error;
        auto tpl = TemplateAsset::Parse(text, address, error, types);
        if (!tpl) Log::Error("template failed: " + error);
        return tpl;
    };
    warned_.insert(typeid(AudioClip));
}

// Looks at the text alone and never at the disk; links are PathOf's concern.
bool AssetSystem::IsSafeAddress(const std::string& address, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (address.empty()) return refuse("empty");
    if (address.find('\0') != std::string::npos) return refuse("contains a NUL byte");
    if (address.find('\\') != std::string::npos) return refuse("contains a backslash");
    if (address[0] == '/' || (address.size() > 1 && address[1] == ':')) return refuse("is absolute");
    size_t start = 0;
    // Walks the parts between slashes. For "a/.." the first part is 0 to 1, the next starts at 2,
    // ends at 4 and is refused; "a..b" is one part of four characters and passes. At the last part
    // `end` is the size, so `start` passes it and the loop ends.
    while (start <= address.size()) {
        size_t end = address.find('/', start);
        if (end == std::string::npos) end = address.size();
        if (address.compare(start, end - start, "..") == 0 && end - start == 2) return refuse("contains \"..\"");
        start = end + 1;
    }
    return true;
}

std::string AssetSystem::PathOf(const std::string& address) const {
    std::string why;
    if (!IsSafeAddress(address, &why)) {
        Log::Error("asset address refused (" + why + "): \"" + address + "\"");
        return "";
    }
    auto known = resolved_.find(address);
    if (known == resolved_.end()) {
        fs::path p = fs::path(root_) / address;
        // A link inside the tree must not lead out of it either.
        std::error_code ec;
        if (canonicalRoot_.empty()) canonicalRoot_ = fs::weakly_canonical(fs::path(root_), ec).string();
        // The weak form accepts a path that does not exist, so a missing file is not mistaken for
        // one outside the root.
        fs::path real = fs::weakly_canonical(p, ec);
        auto rel = real.lexically_relative(canonicalRoot_);
        // With the root at "/assets", a link to "/etc/x" gives "../etc/x", whose first part is
        // "..", so it is refused.
        const bool inside = !rel.empty() && *rel.begin() != "..";
        // Refusals are remembered as "", and the error below is logged again each time such an
        // address is asked for.
        known = resolved_.emplace(address, inside ? p.string() : std::string()).first;
    }
    if (known->second.empty())
        Log::Error("asset address refused (leads outside the asset root): \"" + address + "\"");
    return known->second;
}

// Unlike PathOf, logs nothing when it refuses an address.
bool AssetSystem::Exists(const std::string& address) const {
    if (!IsSafeAddress(address)) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::path(root_) / address, ec);
}

// Only a refused address gives an invalid handle. A missing file or an unknown type gives a valid
// one with a null result, which counts and must be released like the others.
AssetHandle AssetSystem::LoadTyped(const std::string& address, std::type_index type) {
    AssetHandle h;
    h.address = address;
    h.type = type;
    // Only addresses that passed the checks ever have an entry, so a hit needs no check again.
    auto key = std::make_pair(address, type);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        const std::string path = PathOf(address);
        if (path.empty()) return h;  // refused: logged, no handle
        auto loader = loaders_.find(type);
        std::shared_ptr<void> asset;
        if (loader == loaders_.end()) {
            Log::Error("no loader for the asset type asked for \"" + address + "\"");
        } else {
            // Counted before the file is looked for, so a missing file adds one as well.
            ++fileLoads_;
            std::error_code ec;
            if (fs::is_regular_file(path, ec)) asset = loader->second(path, address);
            // A missing sound or picture does not stop the game, so it must at least be heard of, once.
            if (!asset && warned_.count(type) && warnedMissing_.insert(address).second)
                Log::Warning("asset \"" + address + "\" is missing or unreadable");
        }
        it = entries_.emplace(key, Entry{std::move(asset), 0}).first;
    }
    it->second.refs++;
    // Ids start at 1, leaving 0 to mark a handle that is invalid or already released.
    h.id = nextId_++;
    h.result = it->second.asset;
    return h;
}

// Clears the handle, so releasing the same object twice does nothing the second time; a copy keeps
// its id and would count down again.
void AssetSystem::Release(AssetHandle& handle) {
    if (!handle.Valid()) return;
    auto it = entries_.find(std::make_pair(handle.address, handle.type));
    if (it != entries_.end() && --it->second.refs <= 0) {
        const auto& keep = retained_;
        // A failed load is dropped even for a retained type, so the next load tries the file
        // again.
        if (!it->second.asset || std::find(keep.begin(), keep.end(), handle.type) == keep.end()) entries_.erase(it);
        else it->second.refs = 0;
    }
    handle.id = 0;
    handle.result.reset();
}

// Sums over the types loaded from the address; a retained entry without handles adds 0.
int AssetSystem::RefCount(const std::string& address) const {
    int n = 0;
    for (auto& [k, e] : entries_)
        if (k.first == address) n += e.refs;
    return n;
}

std::shared_ptr<const TemplateAsset> AssetSystem::LoadTemplate(const std::string& address) {
    if (auto it = heldTemplates_.find(address); it != heldTemplates_.end()) return it->second.As<TemplateAsset>();
    AssetHandle handle = Load<TemplateAsset>(address);
    auto tpl = handle.As<TemplateAsset>();
    if (!tpl) {
        // Not held: a template that failed may be mended and asked for again.
        Release(handle);
        return nullptr;
    }
    // The stored handle is not released, so its count stays above zero and later calls return from
    // the lookup at the top.
    heldTemplates_.emplace(address, std::move(handle));
    return tpl;
}

}  // namespace engine
