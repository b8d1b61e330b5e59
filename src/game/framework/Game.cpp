// Where a game lives: in the runtime that plays it.
#include "game/framework/Game.h"

#include <atomic>

Game::~Game() {
    // Newest first: what was made later may lean on what was there before it.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) parts_[*it].reset();
}

size_t Game::NextIndex() {
    static std::atomic<size_t> next{0};
    return next++;
}

Game& Game::Of(engine::Runtime& rt) {
    if (!rt.GetGame()) rt.SetGame(std::make_unique<Game>());
    // The only context the game layer ever sets.
    return *static_cast<Game*>(rt.GetGame());
}

Game& Game::Current() { return Of(engine::Runtime::Current()); }

Game* Game::CurrentIfAny() { return engine::Runtime::HasCurrent() ? &Current() : nullptr; }

Game* Game::Find() {
    if (!engine::Runtime::HasCurrent()) return nullptr;
    return static_cast<Game*>(engine::Runtime::Current().GetGame());
}
