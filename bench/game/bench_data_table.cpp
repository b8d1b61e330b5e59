// Benchmarks of the data layer: the table file's start-up load and parse, and one player-record write on SQLite.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/store/SqliteStore.h"
#include "game/config/DTTheme.h"
#include "game/config/DataTableMgr.h"
#include "game/config/PbDataTable.pb.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerLocalDataMgr.h"
#include "support/SourceDir.h"

namespace {

std::filesystem::path SourceDir() { return testsupport::SourceDir(); }

// The whole start-up step on the shipped file: read through a loader, parse, build all six accessors.
void BM_TableFileLoadAndParse(benchmark::State& state) {
    engine::Log::SetStderr(false);
    engine::Runtime rt({.assetRoot = (SourceDir() / "assets").string()});
    DataTableMgr mgr;
    for (auto _ : state) {
        if (!mgr.InitDataTable()) {
            state.SkipWithError("the shipped table file did not load");
            break;
        }
        benchmark::DoNotOptimize(DTTheme::Instance());
    }
}
BENCHMARK(BM_TableFileLoadAndParse)->Unit(benchmark::kMicrosecond);

// One write as the store does it: encode the record, Base64, set and commit one SQLite transaction.
void BM_PlayerRecordWrite(benchmark::State& state) {
    engine::Log::SetStderr(false);
    auto dir = std::filesystem::temp_directory_path() / ("spindle-bench-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        engine::Runtime rt;
        auto store = engine::SqliteStore::Open((dir / "save.db").string());
        if (!store) {
            state.SkipWithError("cannot open save.db");
            return;
        }
        rt.SetStore(std::move(store));
        PlayerLocalDataMgr* mgr = engine::GameObject::Create("PlayerLocalDataMgr")->AddComponent<PlayerLocalDataMgr>();
        mgr->Init();
        NormalDataHandler& h = *NormalDataHandler::Instance();
        // A record the size of a long-played game: most themes and skins unlocked.
        for (int id = 1; id <= 12; ++id) h.AddUnlockedBackGroundId(id);
        for (int id = 1; id <= 8; ++id) h.AddUnlockedNutId(id);
        h.SetCurrNormalLevelId(480);
        int gold = 0;
        for (auto _ : state) {
            h.normalData->set_goldcount(++gold);
            mgr->SavePlayerDataToDrive();
        }
        state.counters["record_bytes"] = double(mgr->playerData.ByteSizeLong());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlayerRecordWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
