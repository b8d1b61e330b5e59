// spindle in the browser (and under node): the flags from the page's query string, the data folder
// on IndexedDB, one frame per browser callback.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "game/config/DTLocalization.h"
#include "game/playerdata/SavedProgress.h"
#include "game/puzzle/DailyPuzzle.h"
#include "game/startup/Splash.h"
#include "game/ui/Announcer.h"
#include "app/web/IdbfsFolder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/store/PersistingStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

// The page's side (page.js) and the save's lock between tabs (save-lock.js).
extern "C" {
int spindle_in_browser();
char* spindle_page_query();  // malloc'd; the caller frees it
void spindle_vibrate(int ms);
void spindle_watch_page();
void spindle_external_tap(float x, float y);
void spindle_set_node_exit_code(int code);
void spindle_report_stopped(int code);
void spindle_page_error(const char* title, const char* detail);
void spindle_claim_save();
void spindle_release_save();
void spindle_take_save();
int spindle_prefers_reduced_motion();
void spindle_announce(const char* text);
void spindle_page_speech(const char* lang, const char* label, const char* help, const char* joint);
}

namespace {

// The packed asset tree, fonts included (see src/app/CMakeLists.txt).
constexpr const char* kAssetRoot = "/assets";
// A tab in the background gets no frames; coming back must not replay the time it was away.
constexpr double kLongestFrame = 0.25;
constexpr double kLeastTouchCss = 44.0;

std::unique_ptr<App> g_app;
double g_lastFrameMs = 0;


// The page's query string names its flags without the dashes of the command line.
std::string AsQueryFlags(std::string text) {
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at)) text.erase(at, 2);
    return text;
}

void Stop() {
    emscripten_cancel_main_loop();
    const int code = g_app->Finish();
    IdbfsFolder::Persist();
    engine::Log::Info("spindle stopped with exit code " + std::to_string(code));
    spindle_report_stopped(code);
}

// The canvas's label and the spoken keys are in the player's language: told once the table is read.
void TellPageSpeech() {
    static bool told = false;
    if (told || !DTLocalization::Instance()) return;
    told = true;
    spindle_page_speech(Announcer::LanguageTag().c_str(), Announcer::CanvasLabel().c_str(), Announcer::KeysHelp().c_str(),
                        Announcer::Joint().c_str());
}

void BrowserFrame() {
    TellPageSpeech();
    const double now = emscripten_get_now();
    const double seconds = g_lastFrameMs > 0 ? std::min((now - g_lastFrameMs) / 1000.0, kLongestFrame) : 1.0 / 60.0;
    g_lastFrameMs = now;
    if (!g_app->Frame(seconds)) Stop();
}

void Start() {
    engine::Platform::SetPrefersReducedMotion(spindle_prefers_reduced_motion() != 0);
    if (engine::Platform::PrefersReducedMotion()) engine::Log::Info("the page prefers reduced motion");
    auto persisting = [](std::unique_ptr<engine::KeyValueStore> store) -> std::unique_ptr<engine::KeyValueStore> {
        // The save generation the folder holds, which each write-back checks IndexedDB's against:
        // the store's as it opens, then after every commit.
        const engine::KeyValueStore* saves = store.get();
        IdbfsFolder::SetGeneration(SavedProgress::StoredGeneration(*saves));
        auto persist = [saves] {
            IdbfsFolder::SetGeneration(SavedProgress::StoredGeneration(*saves));
            IdbfsFolder::Persist();
        };
        return std::make_unique<engine::PersistingStore>(std::move(store), persist,
                                                         [] { return !IdbfsFolder::Error().empty(); });
    };
    if (!g_app->Boot(kAssetRoot, persisting)) {
        const int code = g_app->ExitCode();
        engine::Log::Error("spindle could not start (exit code " + std::to_string(code) + ")");
        if (!spindle_in_browser()) {
            spindle_set_node_exit_code(code);
            return;
        }
        spindle_page_error("Spindle could not start.",
                           ("It stopped with exit code " + std::to_string(code) + "; the browser's console says why.").c_str());
        spindle_report_stopped(code);
        return;
    }
    if (!spindle_in_browser()) {
        // Under node nothing waits on a screen: run as fast as the desktop's headless loop.
        while (g_app->Frame(1.0 / 60.0)) {
        }
        spindle_set_node_exit_code(g_app->Finish());
        return;
    }
    // A fingertip needs about 44 CSS pixels, however small a button is drawn.
    engine::Button::SetMinTouchSize(float(kLeastTouchCss * emscripten_get_device_pixel_ratio()));
    if (g_app->Flags().externalTaps)
        g_app->Runtime().input().RouteTaps([](glm::vec2 p) { spindle_external_tap(p.x, p.y); });
    spindle_watch_page();
    emscripten_set_main_loop(BrowserFrame, 0, false);
}

}  // namespace

namespace {
void SaveHeldElsewhere() {
    IdbfsFolder::SetWriting(false);
    engine::Platform::SetSaveHeldElsewhere(true);
}

// This tab writes no more: the notice shows, and the lock goes to whichever tab takes the save.
void LetSaveGo() {
    SaveHeldElsewhere();
    spindle_release_save();
}
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void spindle_save_claimed(int held) {
    if (!held) {
        engine::Log::Info("the save is held by another tab");
        SaveHeldElsewhere();
    }
    if (!g_app) return;
    const std::string dataDir = g_app->Flags().run.ResolveDataDir();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    IdbfsFolder::MountAndLoad(dataDir, [](bool) { Start(); });
}

// Another tab asks for the save: what this one has is written first.
extern "C" EMSCRIPTEN_KEEPALIVE void spindle_save_asked() {
    engine::Log::Info("another tab takes the save");
    if (g_app) g_app->SaveNow();
    IdbfsFolder::Persist();
    IdbfsFolder::HandOver(LetSaveGo);
}

extern "C" EMSCRIPTEN_KEEPALIVE void spindle_save_lost() {
    engine::Log::Error("another tab took the save before this one had written everything");
    SaveHeldElsewhere();
}

extern "C" EMSCRIPTEN_KEEPALIVE void spindle_page_hidden() {
    if (!g_app) return;
    g_app->SetHidden(true);
    g_app->SaveNow();
    IdbfsFolder::Persist();
}

// For the browser test: every button that takes touches now, as the page lays it out (CSS pixels
// from the top left), in one log line: "touch areas: name x y width height; ...".
extern "C" EMSCRIPTEN_KEEPALIVE void spindle_log_touch_areas() {
    if (!g_app) return;
    const engine::Runtime& rt = g_app->Runtime();
    const double ratio = emscripten_get_device_pixel_ratio();
    std::string line = "touch areas:";
    for (engine::Canvas* canvas : engine::Canvas::SortedRoots(rt))
        for (engine::Graphic* g : engine::Graphic::InDrawOrder(*canvas)) {
            engine::Button* b = g->gameObject()->GetComponent<engine::Button>();
            if (!b || !b->interactable || !g->AcceptsRaycasts()) continue;
            const engine::UiRect r = g->TouchArea();
            char area[160];
            std::snprintf(area, sizeof area, " %s %.1f %.1f %.1f %.1f;", g->gameObject()->Name().c_str(), r.min.x / ratio,
                          (rt.ScreenHeight() - r.max.y) / ratio, r.Size().x / ratio, r.Size().y / ratio);
            line += area;
        }
    engine::Log::Info(line);
}

extern "C" EMSCRIPTEN_KEEPALIVE void spindle_page_shown() {
    if (g_app) g_app->SetHidden(false);
}

// For the browser test: true while the data folder has changes not yet in IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE int spindle_saving() { return IdbfsFolder::Busy() ? 1 : 0; }

// For the browser test: the game clock and the frames drawn, which a hidden page holds.
extern "C" EMSCRIPTEN_KEEPALIVE double spindle_game_time_ms() {
    return g_app && g_app->Running() ? g_app->Runtime().time().GameTimeMs() : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE double spindle_frames_drawn() {
    return g_app && g_app->Running() ? double(g_app->Runtime().FramesDrawn()) : 0;
}
// For the browser test's frame rates: the splash still covers the main screen (which takes taps
// under it while the splash counts to 100) and draws nothing else.
extern "C" EMSCRIPTEN_KEEPALIVE int spindle_splash_shown() { return Splash::Instance() ? 1 : 0; }

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() && spindle_in_browser()) {
        char* query = spindle_page_query();
        args = engine::AppOptions::ArgsFromQuery(query);
        std::free(query);
    }
    AppFlags options;
    std::string error;
    if (!AppFlags::Parse(args, options, error)) {
        std::fprintf(stderr, "E spindle: %s\n%s", error.c_str(), AppFlags::Usage());
        if (spindle_in_browser())
            spindle_page_error("This address asks Spindle for something it cannot do.",
                               (AsQueryFlags(error) + ".\n\nThe address takes the settings below without their dashes, "
                                                      "as in ?autoplay=3&seed=1; without any, the game starts as usual.\n\n" +
                                AppFlags::Usage()).c_str());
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
    if (!spindle_in_browser() && !options.run.headless) {
        std::fprintf(stderr, "E spindle: node has no screen; run with --headless\n");
        return 2;
    }
    if (spindle_in_browser() && options.run.width <= 0 && options.run.height <= 0) {
        // The window is the canvas as the page lays it out; SDL scales it by the device pixel ratio.
        double w = 0, h = 0;
        if (emscripten_get_element_css_size("#canvas", &w, &h) == EMSCRIPTEN_RESULT_SUCCESS && w >= 1 && h >= 1) {
            options.run.width = int(w);
            options.run.height = int(h);
        }
    }
    engine::Platform::SetVibrator([](int ms) { spindle_vibrate(ms); });
    if (spindle_in_browser()) {
        engine::Platform::SetAnnouncer([](const std::string& text) { spindle_announce(text.c_str()); });
        // SDL listens for keys on the canvas, which the page focuses, rather than on the whole
        // window: read before the window opens (SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT).
        setenv("SDL_EMSCRIPTEN_KEYBOARD_ELEMENT", "#canvas", 1);
    }

    engine::Platform::SetSaveTaker([] { spindle_take_save(); });

    g_app = std::make_unique<App>(options);
    // Another tab saved later than this one (its lock was stolen, or the browser has no Web Locks).
    IdbfsFolder::SetOvertaken(LetSaveGo);
    if (!IdbfsFolder::Available()) {
        Start();
        return 0;
    }
    // The folder loads once it is known whether this tab may write it.
    spindle_claim_save();
    return 0;
}
