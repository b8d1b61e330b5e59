// A board on the real templates, fed with small level files, driven by taps and the game clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateAsset.h"
#include "engine/input/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/GameComponents.h"
#include "game/config/DTSound.h"
#include "game/config/DTTheme.h"
#include "game/config/PbDataTable.pb.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"
#include "game/framework/ResLoader.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerLocalCacheMgr.h"
#include "game/playerdata/PlayerLocalDataMgr.h"
#include "game/puzzle/LevelPlayMgr.h"
#include "game/puzzle/NutBev.h"
#include "game/puzzle/StickBev.h"
#include "game/ui/SoundMgr.h"
#include "support/AnalyticsRecorder.h"
#include "support/SourceDir.h"

// Counts the board's events and notes the game time of each.
class EventTally : public IEventHandle {
public:
    int32_t EventHandlerIndex() const override { return index_; }
    void SetEventHandlerIndex(int32_t v) override { index_ = v; }
    // The lambdas hold a pointer to this tally, so it must stay where it is until its destructor
    // removes them.
    void Listen() {
        auto* pub = GpEventMgr::Instance();
        GpEvtSystem::Register<LevelPlayMgr::LevelPopNutEvent>(pub, this, [this](EventArgsBase*) { ++pops; });
        GpEvtSystem::Register<LevelPlayMgr::LevelMoveNutEvent>(pub, this, [this](EventArgsBase*) { ++moves; });
        GpEvtSystem::Register<LevelPlayMgr::LevelNotContinueEvent>(pub, this, [this](EventArgsBase*) {
            ++stuck;
            stuckAtMs.push_back(engine::Runtime::Current().time().GameTimeMs());
        });
        GpEvtSystem::Register<StickBev::StickEndEvent>(pub, this, [this](EventArgsBase*) { ++stickEnds; });
        // The event is copied out of the pointer, so tests can read it after the dispatch has
        // ended.
        GpEvtSystem::Register<LevelPlayMgr::LevelWinEvent>(pub, this, [this](EventArgsBase* e) {
            wins.push_back(*static_cast<LevelPlayMgr::LevelWinEvent*>(e));
        });
    }
    // In BoardTest this runs after TearDown, when the runtime is already gone, so the clean-up
    // cannot count on a live board.
    ~EventTally() override { GpEvtSystem::ClearUpEventHandle(this); }
    // The counts run on across several Play calls in one test; a test that loads more than one
    // board resets what it compares.
    int pops = 0, moves = 0, stuck = 0, stickEnds = 0;
    // One entry for each stuck event, in game milliseconds. Resetting stuck does not empty this
    // list.
    std::vector<double> stuckAtMs;
    std::vector<LevelPlayMgr::LevelWinEvent> wins;

private:
    int32_t index_ = 0;
};

class BoardTest : public ::testing::Test {
protected:
    static std::filesystem::path SourceDir() { return testsupport::SourceDir(); }

    void SetUp() override {
        engine::Log::SetStderr(false);
        // The process id and the test's name keep test processes running side by side out of each
        // other's folders.
        root = std::filesystem::temp_directory_path() /
               ("puzzle-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what a run that died before TearDown may have left under the same name.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Assets/GamePlay/DataTable/level");
        std::filesystem::create_directories(root / "Assets/GamePlay/DataTable/levelhard");
        std::filesystem::create_directories(root / "Assets/GamePlay/DataTable/speciallevel");
        std::filesystem::create_directories(root / "Assets/Sounds");
        // A copy, not a link: the asset system refuses paths that resolve outside its root.
        for (const char* folder : {"Prefabs", "Art"})
            std::filesystem::copy(SourceDir() / "assets/Assets/GamePlay" / folder, root / "Assets/GamePlay" / folder,
                                  std::filesystem::copy_options::recursive);
        // The header of a wave file with no samples: enough for the loader, nothing to decode headless.
        for (const char* id : {"104", "105", "108", "loop1"})
            Write(std::string("Assets/Sounds/") + id + ".wav", std::string("RIFF\x04\0\0\0WAVE", 12));
        rt = std::make_unique<engine::Runtime>(engine::RuntimeConfig{1080, 1920, root.string()});
        // Templates name their components by text, so the types have to be registered before
        // Board.json is loaded.
        RegisterGameComponents();

        ConfigPB::Table table;
        for (const char* id : {"104", "105", "108", "loop1"}) {
            auto* s = table.add_sound();
            s->set_id(id);
            s->set_assetpath(std::string("Assets/Sounds/") + id + ".wav");
            // Only loop1 is a looping sound; the numbered ones play once.
            s->set_isloop(std::string(id) == "loop1");
        }
        auto* theme = table.add_theme();
        theme->set_id(11);
        theme->set_bgrespath("Assets/BG/11.png");
        sounds = std::make_unique<DTSound>(table);
        themes = std::make_unique<DTTheme>(table);

        auto* managers = engine::GameObject::Create("Managers");
        cache = managers->AddComponent<PlayerLocalCacheMgr>();
        dataMgr = managers->AddComponent<PlayerLocalDataMgr>();
        dataMgr->Init();
        soundMgr = managers->AddComponent<SoundMgr>();
        // The service is handed a pointer to a member of this fixture, so TearDown takes it back
        // before the member goes.
        engine::AnalyticsService::SetCurrent(&analytics);
        // Starts each test with an empty record of played sounds.
        engine::Audio::ClearRecord();

        engine::LogCapture log;
        auto board = rt->Assets().LoadTemplate("Assets/GamePlay/Prefabs/Board.json");
        // Called only when an assertion below fails, since gtest evaluates the streamed message
        // only then; it puts the loader's errors into the failure text.
        auto errors = [&] {
            std::string all;
            for (auto& t : log.Texts(engine::LogLevel::Error)) all += t + "\n";
            return all;
        };
        // A fatal failure in SetUp makes gtest skip the test body, so tests may use mgr and camera
        // without checking them. TearDown still runs.
        ASSERT_TRUE(board) << errors();
        ASSERT_NE(rt->Instantiate(*board), nullptr) << errors();
        mgr = LevelPlayMgr::Instance();
        ASSERT_NE(mgr, nullptr);
        camera = mgr->mainCamera.Get();
        ASSERT_NE(camera, nullptr);
        tally.Listen();
        rt->StepFrames(1);
    }

    // The runtime goes before the tables, so no component outlives the sound and theme data it may
    // look up. The folder goes last, when nothing is left that reads from it.
    void TearDown() override {
        engine::AnalyticsService::SetCurrent(nullptr);
        rt.reset();
        themes.reset();
        sounds.reset();
        std::filesystem::remove_all(root);
    }

    void Write(const std::string& address, const std::string& text) {
        // Lets a test write to an address whose folders do not exist yet.
        std::filesystem::create_directories((root / address).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything loads it. The string's full length is written, including the zero bytes of the
        // wave headers.
        std::ofstream(root / address) << text;
    }

    // A level file from stick lists, e.g. {{1,1,1,0},{1,0,0,0}}.
    static std::string LevelText(const std::vector<std::vector<int>>& sticks, bool mask = false) {
        // {{1, 0}} becomes {"no": 1, "typeLevel": "Normal", "data": [{"stick": [1, 0]}]}. The "no"
        // field stays 1 whatever id Play uses for the file name.
        std::string s = std::string("{\"no\": 1, \"typeLevel\": \"") + (mask ? "Mask" : "Normal") + "\", \"data\": [";
        for (size_t i = 0; i < sticks.size(); ++i) {
            s += i ? ", " : "";
            s += "{\"stick\": [";
            // Numbers run from the bottom of the stick to the top, with 0 for a free place.
            for (size_t j = 0; j < sticks[i].size(); ++j) s += (j ? ", " : "") + std::to_string(sticks[i][j]);
            s += "]}";
        }
        return s + "]}";
    }

    NormalDataHandler& Data() { return *NormalDataHandler::Instance(); }

    // The reader refuses a level whose colours do not fill whole sticks (it could never be won),
    // while a test board shows one rule on a few sticks: the nuts a colour is short of go onto
    // sticks after the given ones, so the given sticks keep their indices.
    static std::vector<std::vector<int>> Completed(std::vector<std::vector<int>> sticks) {
        // The tallest given stick sets the height, which is also how many nuts of one colour fill
        // a stick.
        size_t height = 0;
        std::map<int, size_t> counts;
        for (auto& s : sticks) {
            height = std::max(height, s.size());
            for (int c : s)
                if (c > 0) ++counts[c];
        }
        std::vector<int> extra;
        // With height 3, {1,2,0}, {0,0,0}, {2,1,0} holds two nuts of each colour, so one 1 and one
        // 2 are missing and extra is {1, 2}. A colour that already divides evenly adds nothing.
        // With no sticks at all the map is empty, so the division by height is never reached.
        for (auto [colour, n] : counts)
            for (size_t k = n % height ? height - n % height : 0; k > 0; --k) extra.push_back(colour);
        for (size_t i = 0; i < extra.size(); i += height) {
            // The min keeps the last slice inside extra when fewer nuts than a full stick remain.
            std::vector<int> s(extra.begin() + long(i), extra.begin() + long(std::min(extra.size(), i + height)));
            // Pads the last stick with free places: the {1, 2} above becomes {1, 2, 0}, at index
            // 3. Tests that count on no free room must allow for these added sticks.
            s.resize(height, 0);
            sticks.push_back(s);
        }
        return sticks;
    }

    // Loads normal level `id` from the given sticks, waits for the build and starts play.
    void Play(const std::vector<std::vector<int>>& sticks, int id = 7, bool mask = false) {
        // Playing the same id again overwrites the file, so one test can load several boards in
        // turn.
        Write("Assets/GamePlay/DataTable/level/Lv_" + std::to_string(id) + ".txt", LevelText(Completed(sticks), mask));
        // The record names the same level as the one loaded, set before LoadLevel runs.
        Data().normalData->set_currlevelid(id);
        mgr->LoadLevel(id, false);
        rt->StepSeconds(2.5);
        mgr->bWaitPlay = false;
    }

    StickBev* Stick(int i) { return mgr->StickAt(i); }

    // Aims at the middle of the stick's hit box, so a tap takes the same route through camera and
    // collider as a player's.
    glm::vec2 ScreenOf(StickBev* s) {
        glm::vec3 p = camera->WorldToScreenPoint(s->HitBox()->WorldCenter());
        return {p.x, p.y};
    }
    // The press is seen on the next frame, the release on the one after.
    void Tap(StickBev* s) { TapAt(ScreenOf(s)); }
    // Takes raw screen pixels, for taps that are not aimed at a stick.
    void TapAt(glm::vec2 screen) {
        rt->input().QueueTap(screen);
        rt->StepFrames(2);
    }
    // Lists the pieces on screen from bottom to top, without free places: a stick of four holding
    // three nuts gives three numbers. A null entry shows as -99, so a hole differs from a shorter
    // stick.
    std::vector<int> Colours(StickBev* s) {
        std::vector<int> out;
        for (auto& n : s->listNutBev) out.push_back(n ? n->color : -99);
        return out;
    }
    // A fixed two seconds of game time, not a wait for the move to end; a longer animation would
    // need more.
    void Settle() { rt->StepSeconds(2.0); }

    std::filesystem::path root;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<DTSound> sounds;
    std::unique_ptr<DTTheme> themes;
    // The raw pointers among these members belong to objects inside rt and are dead once TearDown
    // resets it.
    PlayerLocalCacheMgr* cache = nullptr;
    PlayerLocalDataMgr* dataMgr = nullptr;
    SoundMgr* soundMgr = nullptr;
    engine::AnalyticsRecorder analytics;
    LevelPlayMgr* mgr = nullptr;
    engine::Camera* camera = nullptr;
    EventTally tally;
};
