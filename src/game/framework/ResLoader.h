// Owner of loaded assets: loads each address once and releases every handle it opened in one go.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/assets/AssetSystem.h"

class ResLoader {
public:
    // Loads through the current runtime's asset system.
    ResLoader();
    explicit ResLoader(engine::AssetSystem& assets);
    // A loader dropped without Dispose keeps its assets loaded for the rest of the run.
    virtual ~ResLoader();
    ResLoader(const ResLoader&) = delete;
    ResLoader& operator=(const ResLoader&) = delete;

    // Blocks until loaded. A failed load gives null and is cached like any other, so it is not retried;
    // asking again for a cached address under another type gives null rather than a mistyped object.
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& path) {
        return LoadHandle(path, typeid(T)).As<T>();
    }

    void Dispose();
    bool IsDisposed() const { return disposed; }

protected:
    virtual void Dispose(bool disposing);

private:
    const engine::AssetHandle& LoadHandle(const std::string& path, std::type_index type);

    engine::AssetSystem* assets;
    bool disposed = false;
    bool finalised = false;  // set by Dispose(): nothing left for the destructor to do
    std::unordered_map<std::string, engine::AssetHandle> dicCache;
};
