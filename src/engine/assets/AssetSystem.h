// Assets by address ("Assets/GamePlay/..." under the asset root), typed loads, counted handles.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class ComponentRegistry;
class TemplateAsset;

struct BytesAsset {
    std::vector<uint8_t> data;
};

struct TextAsset {
    std::string text;
};

// One completed load. Release it exactly once through the asset system.
struct AssetHandle {
    uint64_t id = 0;
    std::string address;
    std::type_index type = typeid(void);
    std::shared_ptr<void> result;  // null when nothing loaded
    bool Valid() const { return id != 0; }
    template <class T>
    std::shared_ptr<T> As() const {
        return type == typeid(T) ? std::static_pointer_cast<T>(result) : nullptr;
    }
};

class AssetSystem {
public:
    // Reads the file at `path` for `address`; returns null when it cannot make the asset.
    using Loader = std::function<std::shared_ptr<void>(const std::string& path, const std::string& address)>;

    // Templates it reads name component types of `types` (by default the current runtime's).
    explicit AssetSystem(std::string root, const ComponentRegistry* types = nullptr);

    const std::string& Root() const { return root_; }
    // An address is relative, uses '/', has no "..", no backslash and no NUL.
    static bool IsSafeAddress(const std::string& address, std::string* why = nullptr);
    // The file for an address, or "" if the address is refused or leaves the root.
    std::string PathOf(const std::string& address) const;
    bool Exists(const std::string& address) const;

    template <class T>
    AssetHandle Load(const std::string& address) {
        return LoadTyped(address, typeid(T));
    }
    AssetHandle LoadTyped(const std::string& address, std::type_index type);
    void Release(AssetHandle& handle);

    // Registers how assets of one C++ type are made from files. A retained type stays loaded
    // after its last handle is released (for assets that never change once read and are dear to
    // parse, such as meshes), so the next load of its address reads nothing.
    template <class T>
    void RegisterLoader(Loader loader, bool retain = false) {
        loaders_[typeid(T)] = std::move(loader);
        if (retain) retained_.push_back(typeid(T));
        else std::erase(retained_, std::type_index(typeid(T)));
    }
    // Assets of this type that are missing or unreadable are logged (a warning naming the address,
    // once per address); sounds are from the start.
    template <class T>
    void WarnWhenMissing() {
        warned_.insert(typeid(T));
    }

    // Templates and scenes for building objects by address (scenes, nested templates, the board's
    // pieces): a counted load of TemplateAsset that the system itself holds for its whole life.
    std::shared_ptr<const TemplateAsset> LoadTemplate(const std::string& address);

    int RefCount(const std::string& address) const;
    // How many times a file was actually read (for tests and benchmarks).
    int FileLoads() const { return fileLoads_; }

private:
    std::map<std::type_index, Loader> loaders_;
    std::set<std::type_index> warned_;
    std::vector<std::type_index> retained_;
    struct Entry {
        std::shared_ptr<void> asset;
        int refs = 0;
    };
    std::string root_;
    // Where each safe address was found to lead ("" when out of the root): the check canonicalises
    // through the file system, so it is done once per address.
    mutable std::unordered_map<std::string, std::string> resolved_;
    mutable std::string canonicalRoot_;
    std::map<std::pair<std::string, std::type_index>, Entry> entries_;
    std::map<std::string, AssetHandle> heldTemplates_;
    uint64_t nextId_ = 1;
    int fileLoads_ = 0;
    std::set<std::string> warnedMissing_;
};

// Files larger than this are refused: no asset of the game comes near it, and a damaged size
// must not exhaust memory.
constexpr uint64_t kMaxAssetFileBytes = 64ull << 20;

// Reads a whole file; false (logged) if it is larger than kMaxAssetFileBytes, false if it cannot
// be opened.
bool ReadFile(const std::string& path, std::string& out);

}  // namespace engine
