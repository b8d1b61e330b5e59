// Asset loading by address with one handle per address per loader.
#include "game/framework/ResLoader.h"

#include "engine/core/Runtime.h"

// Each address is loaded once and its handle kept in a map, from which Dispose releases them all;
// the disposed flag makes a second Dispose do nothing.
ResLoader::ResLoader() : assets(&engine::Runtime::Current().Assets()) {}

ResLoader::ResLoader(engine::AssetSystem& assets) : assets(&assets) {}

ResLoader::~ResLoader() {
    if (!finalised) Dispose(false);
}

const engine::AssetHandle& ResLoader::LoadHandle(const std::string& path, std::type_index type) {
    auto it = dicCache.find(path);
    if (it != dicCache.end()) return it->second;
    // References to map elements survive rehashing, so the returned handle stays valid while later
    // loads grow the cache.
    return dicCache.emplace(path, assets->LoadTyped(path, type)).first->second;
}

void ResLoader::Dispose() {
    Dispose(true);
    finalised = true;
}

void ResLoader::Dispose(bool disposing) {
    if (disposed) return;
    if (disposing)
        for (auto& [path, handle] : dicCache) assets->Release(handle);
    disposed = true;
}
