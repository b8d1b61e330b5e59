// Drives the playing screen as a player: boots on a chosen saved game, starts the level, taps
// sticks through the board camera, plays the solver's moves, watches ads to the end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "GameHarness.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/config/DTTheme.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/puzzle/StickBev.h"
#include "game/services/RewardAdMgr.h"
#include "game/ui/UIMgr.h"
#include "levels/LevelBoard.h"
#include "levels/LevelSolver.h"

namespace playing {

constexpr const char* kScreen = "UIRoot/UILevelPlaying/Panel/";

struct SavedGame {
    int level = 1;
    int gold = 0;
    int undo = 0;
    int sticks = 0;
    int hints = 3;
};

// A game booted on a saved record in a data folder of its own, removed with it. The record is
// written by a first boot and read by the second, as a returning player's would be.
class Booted {
public:
    explicit Booted(const SavedGame& save, double adSeconds = 1.0) {
        {
            GameHarness first;
            EXPECT_TRUE(first.BootToMainScreen());
            NormalDataHandler* d = NormalDataHandler::Instance();
            d->normalData->set_currlevelid(save.level);
            d->normalData->set_goldcount(save.gold);
            d->normalData->set_propundocount(save.undo);
            d->normalData->set_propaddrowcount(save.sticks);
            d->normalData->set_prophintcount(save.hints);
            d->SetBDirty(true);
            first.Quit();
            dir_ = GameHarness::FreshDir();
            std::filesystem::copy(first.DataDir(), dir_, std::filesystem::copy_options::recursive);
        }
        game_ = std::make_unique<GameHarness>(dir_, adSeconds);
        EXPECT_TRUE(game_->BootToMainScreen());
    }
    ~Booted() {
        game_.reset();
        std::filesystem::remove_all(dir_);
    }
    Booted(const Booted&) = delete;
    Booted& operator=(const Booted&) = delete;
    GameHarness& operator*() { return *game_; }
    GameHarness* operator->() { return game_.get(); }

private:
    std::filesystem::path dir_;
    std::unique_ptr<GameHarness> game_;
};

inline engine::GameObject* Widget(GameHarness& game, const std::string& path) {
    return game.rt().Find(std::string(kScreen) + path);
}
inline bool Shown(GameHarness& game, const std::string& path) {
    engine::GameObject* g = Widget(game, path);
    return g && g->ActiveInHierarchy();
}
inline std::string TextOf(GameHarness& game, const std::string& path) {
    engine::GameObject* g = Widget(game, path);
    engine::Text* t = g ? g->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
}
inline bool ClickOn(GameHarness& game, const std::string& path) { return game.Click(std::string(kScreen) + path); }

// The board built and taking taps.
inline bool BoardReady() {
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    return m && !m->bInitViewing && !m->bWaitPlay && !m->listStickBev.empty();
}

inline bool StartLevel(GameHarness& game) {
    if (!game.Click("UIRoot/UIMain/Panel/btnTapToStart")) return false;
    return game.StepUntil([] { return UIMgr::Instance()->IsShow("UILevelPlaying") && BoardReady(); }, 10.0);
}

inline glm::vec2 StickOnScreen(int index) {
    StickBev* s = LevelPlayMgr::Instance()->StickAt(index);
    const glm::vec3 p = engine::Camera::Main()->WorldToScreenPoint(s->HitBox()->WorldCenter());
    return {p.x, p.y};
}

inline void TapStick(GameHarness& game, int index) {
    game.rt().input().QueueTap(StickOnScreen(index));
    game.Frames(2);
}

// One move: lift, put down, and let the move's animation finish; stops on the frame of a win.
inline void Move(GameHarness& game, int from, int to) {
    TapStick(game, from);
    TapStick(game, to);
    game.StepUntil([] { return LevelPlayMgr::Instance()->bInitViewing; }, 1.6);
}

inline levels::SolveResult Plan() {
    LevelPlayMgr* m = LevelPlayMgr::Instance();
    return levels::SolveAny(levels::LevelBoard::FromLevel(m->levelData, m->levelHeight));
}

// Plays the solver's moves until the board reports its win.
inline bool PlayToWin(GameHarness& game) {
    levels::SolveResult plan = Plan();
    if (!plan.Solvable()) {
        ADD_FAILURE() << "level not solvable: " << plan.reason;
        return false;
    }
    for (const levels::Move& m : plan.moves) Move(game, m.from, m.to);
    return LevelPlayMgr::Instance()->bInitViewing;  // set by the win
}

// A rewarded ad shown by the last click, watched to its end and closed; the reward lands a frame later.
inline bool WatchAd(GameHarness& game) {
    const std::string close = std::string(engine::LocalAdService::kOverlayName) + "/btnClose";
    if (!game.StepUntil([&] {
            engine::GameObject* b = game.rt().Find(close);
            return b && b->ActiveInHierarchy();
        }, 5.0))
        return false;
    if (!game.Click(close)) return false;
    game.Frames(3);
    return true;
}

inline bool AdReady(GameHarness& game) {
    return game.StepUntil([] { return RewardAdMgr::Instance() && RewardAdMgr::Instance()->bLoaded; }, 5.0);
}

// The shortest run of legal moves from the level's start that leaves the board unwon and stuck.
inline bool FindStuck(const levels::LevelBoard& start, std::vector<levels::Move>& path) {
    struct Seen {
        std::string parent;
        levels::Move move;
    };
    std::map<std::string, Seen> seen{{start.ToString(), {}}};
    std::deque<levels::LevelBoard> queue{start};
    while (!queue.empty() && seen.size() < 100000) {
        levels::LevelBoard b = queue.front();
        queue.pop_front();
        if (!b.IsWon() && !b.CanContinue()) {
            for (std::string k = b.ToString(); !seen[k].parent.empty(); k = seen[k].parent) path.push_back(seen[k].move);
            std::reverse(path.begin(), path.end());
            return true;
        }
        for (const levels::Move& m : b.LegalMoves()) {
            levels::LevelBoard next = b;
            if (next.Apply(m.from, m.to) == 0) continue;
            if (seen.emplace(next.ToString(), Seen{b.ToString(), m}).second) queue.push_back(next);
        }
    }
    return false;
}

// A run of moves from the start to a board that is lost yet still has moves, from which two more
// moves leave it stuck: the notice must come before the player runs out of moves.
struct DeadEndRoute {
    std::vector<levels::Move> toLost;
    levels::Move second, third;
};

inline std::optional<DeadEndRoute> FindDeadEnd(const levels::LevelBoard& start) {
    std::map<std::string, std::pair<std::string, levels::Move>> parent{{start.ToString(), {"", {}}}};
    std::deque<levels::LevelBoard> queue{start};
    while (!queue.empty() && parent.size() < 20000) {
        const levels::LevelBoard b = queue.front();
        queue.pop_front();
        if (!b.IsWon() && b.CanContinue() && levels::SolveAny(b).status == levels::SolveStatus::Unsolvable) {
            for (const levels::Move& m1 : b.LegalMoves()) {
                levels::LevelBoard c = b;
                c.Apply(m1.from, m1.to);
                if (!c.CanContinue()) continue;
                for (const levels::Move& m2 : c.LegalMoves()) {
                    levels::LevelBoard d = c;
                    d.Apply(m2.from, m2.to);
                    if (d.CanContinue()) continue;
                    DeadEndRoute route{{}, m1, m2};
                    for (std::string k = b.ToString(); !parent[k].first.empty(); k = parent[k].first)
                        route.toLost.insert(route.toLost.begin(), parent[k].second);
                    return route;
                }
            }
        }
        for (const levels::Move& m : b.LegalMoves()) {
            levels::LevelBoard next = b;
            if (next.Apply(m.from, m.to) == 0) continue;
            if (parent.emplace(next.ToString(), std::make_pair(b.ToString(), m)).second) queue.push_back(next);
        }
    }
    return std::nullopt;
}

// Whether the board's background is the texture of the given theme.
inline bool ShowsTheme(int32_t themeId) {
    auto& mat = LevelPlayMgr::Instance()->matBackGround;
    if (!mat || !mat->mainTexture) return false;
    engine::AssetSystem& assets = engine::Runtime::Current().Assets();
    engine::AssetHandle expected = assets.Load<engine::Texture>(DTTheme::Instance()->GetThemeByID(themeId).bgrespath());
    const auto* want = expected.As<engine::Texture>().get();
    const bool same = want && want->pixels == mat->mainTexture->pixels;
    assets.Release(expected);
    return same;
}

}  // namespace playing
