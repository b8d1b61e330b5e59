// Scene loading by address, one load per address per loader.
#include "game/framework/SceneLoader.h"

// Each scene is started with activation held back and cached by address, and the caller shares the
// cached handle. Dispose unloads the loads that already have a scene and leaves a hook for each
// one still in flight.
SceneLoader::SceneLoader() : runtime(&engine::Runtime::Current()) {}

SceneLoader::SceneLoader(engine::Runtime& runtime) : runtime(&runtime) {}

SceneLoader::~SceneLoader() {
    if (!finalised) Dispose(false);
}

std::shared_ptr<engine::SceneLoad> SceneLoader::LoadScene(const std::string& path,
                                                          engine::LoadSceneMode loadSceneMode) {
    auto it = dicCache.find(path);
    // A cached address returns the first load's handle, whatever mode is asked for now.
    if (it != dicCache.end()) return it->second;
    auto load = runtime->LoadSceneAsync(path, loadSceneMode, false, kLoadPriority);
    dicCache.emplace(path, load);
    return load;
}

void SceneLoader::UnloadWhenLoaded(const std::shared_ptr<engine::SceneLoad>& load) {
    // A load in flight cannot be cancelled; unload it as soon as the caller lets it come in.
    engine::Runtime* rt = runtime;
    // The id is known only once AddHook has returned, so the hook reads it through this shared
    // cell. It captures the runtime and the load, not the loader, and can therefore outlive it.
    auto id = std::make_shared<int>(0);
    *id = rt->AddHook(engine::FramePhase::LateUpdate, [rt, load, id] {
        if (!load->isDone) return;
        if (load->scene && !load->failed) {
            rt->UnloadSceneAsync(load->scene);
            load->scene = nullptr;
        }
        rt->RemoveHook(*id);
    });
}

void SceneLoader::Dispose() {
    Dispose(true);
    finalised = true;
}

void SceneLoader::Dispose(bool disposing) {
    if (disposed) return;
    if (disposing) {
        for (auto& [path, load] : dicCache) {
            if (load->scene && !load->failed) {
                runtime->UnloadSceneAsync(load->scene);
                // Clearing the scene in the shared handle shows other holders that it is gone.
                load->scene = nullptr;
            } else if (!load->isDone) {
                UnloadWhenLoaded(load);
            }
        }
    }
    disposed = true;
}
