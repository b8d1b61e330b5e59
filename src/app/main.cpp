// spindle on the desktop: reads the flags, boots the game and runs a blocking frame loop.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "game/puzzle/DailyPuzzle.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Log.h"
#include "engine/store/SqliteStore.h"
#include "game/playerdata/ProgressCommand.h"

namespace {

// Picks one run from the parsed flags: the usage text, the daily board, a progress-code command or
// the game. The order of the tests is their precedence, so --help wins over the others. SIGINT and
// SIGTERM only set g_stop, which the frame loop reads between frames, so the teardown and its save
// run as ordinary code and not inside a signal handler.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// The first one set wins: the flag, then SPINDLE_ASSETS, then the path compiled in. An empty
// variable counts as unset.
std::string FindAssetRoot(const engine::AppOptions& o) {
    if (!o.assetDir.empty()) return o.assetDir;
    if (const char* env = std::getenv("SPINDLE_ASSETS"); env && *env) return env;
    return SPINDLE_DEFAULT_ASSETS;
}

}  // namespace

int main(int argc, char** argv) {
    // The progress commands parse records before any runtime exists to do this.
    engine::Log::RouteProtobufLog();
    AppFlags options;
    std::string error;
    if (!AppFlags::Parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "spindle: %s\n%s", error.c_str(), AppFlags::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(AppFlags::Usage(), stdout);
        return 0;
    }
    if (options.printDaily) {
        // The board alone, as the main screen would deal it: no data folder, no game.
        if (levels::DailyDate day; levels::ParseDailyDate(options.dailyDate, &day, nullptr)) DailyPuzzle::SetToday(day);
        return DailyPuzzle::Print(stdout);
    }
    if (options.exportProgress || !options.importProgress.empty()) {
        // Progress codes work on the data folder alone: no window, no game.
        const std::string dir = options.run.ResolveDataDir();
        if (const std::string tooLong = engine::SqliteStore::FolderPathError(dir); !tooLong.empty()) {
            std::fprintf(stderr, "spindle: %s (%s)\n", tooLong.c_str(), dir.c_str());
            return 2;
        }
        std::error_code made;
        std::filesystem::create_directories(dir, made);
        if (made) {
            std::fprintf(stderr, "spindle: cannot make the data folder %s: %s\n", dir.c_str(), made.message().c_str());
            return 1;
        }
        // A running game owns the folder: an import would be overwritten by its next save.
        std::unique_ptr<engine::DataFolderLock> lock;
        std::string why;
        const auto taken = engine::DataFolderLock::Take(dir, lock, why);
        if (taken == engine::DataFolderLock::Result::Busy) {
            std::fprintf(stderr, "spindle: a game is running on the data folder %s; close it first\n", dir.c_str());
            return App::kExitFolderInUse;
        }
        // A folder that cannot be written (read-only, or its lock file unusable) is still read.
        std::unique_ptr<engine::SqliteStore> store;
        if (taken == engine::DataFolderLock::Result::Taken) {
            store = engine::SqliteStore::Open(dir + "/save.db");
        } else if (options.exportProgress) {
            store = engine::SqliteStore::OpenReadOnly(dir + "/save.db", "the data folder is only read here: " + why);
        } else {
            std::fprintf(stderr, "spindle: the progress cannot be imported into %s (%s); nothing was changed\n",
                         dir.c_str(), why.c_str());
            return ProgressCommand::kFailed;
        }
        if (!store) {
            std::fprintf(stderr, "spindle: cannot open the saved game in %s\n", dir.c_str());
            return 1;
        }
        return options.exportProgress ? ProgressCommand::Export(*store, stdout, stderr)
                                      : ProgressCommand::Import(*store, options.importProgress, stdout, stderr);
    }
    if (options.externalTaps) {
        std::fprintf(stderr, "spindle: --external-taps needs a page to tap on (the web build)\n");
        return 2;
    }
    if (!options.run.headless) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!display || !*display) && (!wayland || !*wayland)) {
            std::fprintf(stderr, "spindle: no display to open a window on; run `spindle --headless` instead\n");
            return 2;
        }
    }

    App app(options);
    if (!app.Boot(FindAssetRoot(options.run))) return app.ExitCode();
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop && app.Frame(app.PaceFrame())) {
    }
    return app.Finish();
}
