// One game: everything the game layer keeps, held by the runtime that plays it. Two runtimes in one
// process play two games that share nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/store/KeyValueStore.h"

namespace engine {
class AdService;
class AnalyticsService;
struct SceneLoad;
}  // namespace engine

// What a boot installs beside the game's components.
struct GameServices {
    static constexpr const char* kLaunchScene = "Assets/GamePlay/Scenes/Launch.json";
    // The save; null keeps what the runtime has (a memory store unless one was set).
    std::unique_ptr<engine::KeyValueStore> store = nullptr;
    // Not owned: whoever boots keeps them alive as long as the runtime.
    engine::AdService* ads = nullptr;
    engine::AnalyticsService* analytics = nullptr;
    // The scene the boot starts loading; empty for a fixture that builds its own pieces.
    std::string launchScene = kLaunchScene;
};

class Game final : public engine::GameContext {
public:
    // Registers the game's components in `rt`, installs the services, makes its game and starts
    // loading the launch scene (returned; null when none was asked for).
    static std::shared_ptr<engine::SceneLoad> Boot(engine::Runtime& rt, GameServices services);

    // The game of the current runtime, made on first use. Throws when no runtime exists.
    static Game& Current();
    // The same, or null when no runtime exists (a table a tool builds stands alone).
    static Game* CurrentIfAny();
    // The game of the current runtime, or null when there is no runtime or no game yet: what a
    // manager's Instance() reads, so that asking never makes one.
    static Game* Find();
    // The game `rt` plays, made on first use.
    static Game& Of(engine::Runtime& rt);

    Game() = default;
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // The component that plays the part of manager class T in this game; null while none does.
    template <class T>
    T* Manager() const {
        const size_t i = Index<T>();
        return i < managers_.size() ? static_cast<T*>(managers_[i]) : nullptr;
    }
    template <class T>
    void SetManager(T* manager) {
        const size_t i = Index<T>();
        if (managers_.size() <= i) managers_.resize(i + 1, nullptr);
        managers_[i] = manager;
    }
    // Forgets `manager` only if it still holds the part (a newer one may have taken it).
    template <class T>
    void ClearManager(const T* manager) {
        if (Manager<T>() == manager) SetManager<T>(nullptr);
    }
    // The current runtime's manager of class T (the design's `T::Instance`).
    template <class T>
    static T* Slot() {
        const Game* game = Find();
        return game ? game->Manager<T>() : nullptr;
    }

    // The game's own state of type T (the event bus, the payload pool, the tables, caches), made on
    // first use and destroyed with the game, newest first.
    template <class T>
    T& Get() {
        const size_t i = Index<T>();
        if (parts_.size() <= i) parts_.resize(i + 1);
        if (!parts_[i]) {
            parts_[i] = std::make_shared<T>();
            made_.push_back(i);
        }
        return *static_cast<T*>(parts_[i].get());
    }

private:
    // A number per type, the same in every game: what a type's slot is, not state of any game.
    template <class T>
    static size_t Index() {
        static const size_t index = NextIndex();
        return index;
    }
    static size_t NextIndex();

    std::vector<void*> managers_;
    std::vector<std::shared_ptr<void>> parts_;
    std::vector<size_t> made_;  // the order parts_ were made in
};
