// Owner of scene loads: one load per address, unloaded together on Dispose.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Runtime.h"

class SceneLoader {
public:
    // Loads through the current runtime.
    SceneLoader();
    explicit SceneLoader(engine::Runtime& runtime);
    // A loader dropped without Dispose leaves its scenes loaded.
    virtual ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // Starts the load with activation held back; the caller polls the handle and activates the scene.
    std::shared_ptr<engine::SceneLoad> LoadScene(const std::string& path, engine::LoadSceneMode loadSceneMode);

    void Dispose();
    bool IsDisposed() const { return disposed; }

    static constexpr int kLoadPriority = 100;

protected:
    virtual void Dispose(bool disposing);

private:
    void UnloadWhenLoaded(const std::shared_ptr<engine::SceneLoad>& load);

    engine::Runtime* runtime;
    bool disposed = false;
    bool finalised = false;
    std::unordered_map<std::string, std::shared_ptr<engine::SceneLoad>> dicCache;
};
