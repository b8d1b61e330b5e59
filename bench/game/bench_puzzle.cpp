// One headless frame of a full board (15 sticks of height 8) while three moves are in flight.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "game/framework/Game.h"
#include "game/config/DTSound.h"
#include "game/config/DTTheme.h"
#include "game/config/PbDataTable.pb.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/playerdata/PlayerLocalDataMgr.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/puzzle/StickBev.h"
#include "game/ui/SoundMgr.h"
#include "support/SourceDir.h"

namespace fs = std::filesystem;

namespace {

// Writes a level file into a temporary asset tree, boots a runtime on it and has the play manager
// deal the board, then times single engine steps. Three pairs of neighbouring sticks pass nuts
// back and forth, and a pair gets a new move once both its sticks have stopped. The moves are
// started outside the timed part, so a sample covers one step of the runtime. The runtime lives in
// an inner block, so it is gone before its asset folder is deleted.
void BM_BoardFrameWithThreeMovesInFlight(benchmark::State& state) {
    engine::Log::SetStderr(false);
    // The process id keeps two runs at once out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("bench-puzzle-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Assets/GamePlay/DataTable/level");
    for (const char* folder : {"Prefabs", "Art"})
        fs::copy(testsupport::SourceDir() / "assets/Assets/GamePlay" / folder, root / "Assets/GamePlay" / folder,
                 fs::copy_options::recursive);
    {
        // Sticks 0, 2 and 4 send three nuts to the empty 1, 3 and 5 and back; the other twelve are
        // full and mixed, each of the twelve colours eight times, so the level reads as a real one.
        std::ofstream level(root / "Assets/GamePlay/DataTable/level/Lv_7.txt");
        level << "{\"typeLevel\": \"Normal\", \"data\": [";
        for (int i = 0, full = 0; i < 15; ++i) {
            bool empty = i < 6 && i % 2 == 1;
            level << (i ? ", " : "") << "{\"stick\": [";
            // Stick 0 gets colours 1 to 8, stick 2 gets 2 to 9, and the last full stick 12 then 1
            // to 7. Twelve full sticks of 8 make 96 nuts, 8 of each colour.
            for (int j = 0; j < 8; ++j) level << (j ? ", " : "") << (empty ? 0 : 1 + (full + j) % 12);
            level << "]}";
            full += !empty;
        }
        level << "]}";
    }
    {
        engine::Runtime rt({1080, 1920, root.string()});
        Game::Boot(rt, {.launchScene = ""});
        ConfigPB::Table table;
        for (const char* id : {"104", "105", "108"}) {
            auto* s = table.add_sound();
            s->set_id(id);
            s->set_assetpath(std::string("Assets/Sounds/") + id + ".wav");
        }
        table.add_theme()->set_id(11);
        DTSound sounds(table);
        DTTheme themes(table);
        auto* managers = engine::GameObject::Create("Managers");
        managers->AddComponent<PlayerLocalCacheMgr>();
        managers->AddComponent<PlayerLocalDataMgr>()->Init();
        managers->AddComponent<SoundMgr>();
        auto board = rt.Assets().LoadTemplate("Assets/GamePlay/Prefabs/Board.json");
        if (board) rt.Instantiate(*board);
        LevelPlayMgr* mgr = LevelPlayMgr::Instance();
        if (mgr) {
            NormalDataHandler::Instance()->normalData->set_currlevelid(7);
            mgr->LoadLevel(7, false);
            rt.StepSeconds(6.0);
            mgr->bWaitPlay = false;
        }
        // A level the game refuses leaves the board without sticks, and stepping moves on them read
        // null sticks (this is how the benchmark once segfaulted): stop with the reason instead.
        const bool dealt = mgr && mgr->StickAt(14) && !mgr->StickAt(15);
        // After a skip the timed loop runs no iterations, so its body never touches a null manager
        // or stick.
        if (!dealt) state.SkipWithError(mgr ? "level 7 was not dealt as 15 sticks" : "no board");

        bool forward[3] = {true, true, true};
        auto keepThreeMoving = [&] {
            for (int k = 0; k < 3; ++k) {
                StickBev* a = mgr->StickAt(2 * k);
                StickBev* b = mgr->StickAt(2 * k + 1);
                // The direction flips only when a move is asked for, so a pair still moving keeps
                // its turn.
                if (a->bMoving() || b->bMoving()) continue;
                if (forward[k])
                    mgr->MoveNut(a, b, 3);
                else
                    mgr->MoveNut(b, a, 3);
                forward[k] = !forward[k];
            }
        };
        if (dealt) {
            // Moves are already under way when the first sample is taken.
            keepThreeMoving();
            rt.StepFrames(3);
        }
        int64_t frames = 0, inFlight = 0;
        for (auto _ : state) {
            state.PauseTiming();
            keepThreeMoving();
            // Counts sticks, not moves, so one frame adds at most 6.
            for (int k = 0; k < 6; ++k) inFlight += mgr->StickAt(k)->bMoving();
            state.ResumeTiming();
            // A fixed step keeps the simulated time per frame the same however fast the machine
            // is.
            rt.Step(1.0 / 60.0);
            ++frames;
        }
        if (dealt && inFlight == 0) state.SkipWithError("no move was in flight: the frames measured an idle board");
        // With no frames run the divisor is 1, giving 0 rather than a division by zero.
        state.counters["moving_sticks_avg"] = double(inFlight) / double(frames ? frames : 1);
        // The count at the end of the run, not an average.
        state.counters["tweens"] = double(rt.Tweens().ActiveCount());
    }
    fs::remove_all(root);
}
BENCHMARK(BM_BoardFrameWithThreeMovesInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace
