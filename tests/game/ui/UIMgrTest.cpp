// The screen manager: drawing orders per layer, open and close errors, animations, button sounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputReceiver.h"
#include "game/GameComponents.h"
#include "game/config/DataTableMgr.h"
#include "game/ui/SoundMgr.h"
#include "game/ui/UIMgr.h"
#include "support/SourceDir.h"

namespace fs = std::filesystem;

// These screens add nothing to UIBase. They are separate types because the manager opens, finds
// and closes a screen by its class.
class UITestA : public UIBase {};
class UITestB : public UIBase {};
class UITestTop : public UIBase {};
// Its screen file adds an Animator with Open and Close clips, which the other screens lack.
class UIAnimated : public UIBase {};
// Registered and given a screen file like the rest, but left out of the manager's listSortInfo, so
// opening it must fail.
class UINotListed : public UIBase {};

namespace {

// A printf pattern with four slots: the object's name, its screen component's type, further fields
// of that component, and further components after it. A literal percent sign added here would have
// to be doubled.
const char* kScreen = R"({"root": {"name": "%s", "components": [
    {"type": "Canvas"}, {"type": "InputReceiver"}, {"type": "%s"%s}%s],
  "children": [{"name": "btn", "components": [
    {"type": "RectTransform", "props": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [300, 120]}},
    {"type": "Image"}, {"type": "Button"}]}]}})";

// `props` and `extra` go in right after existing JSON, so when not empty each must begin with a
// comma. The class name serves as both object name and component type.
std::string Screen(const std::string& cls, const std::string& props = "", const std::string& extra = "") {
    char buf[4096];
    // snprintf cuts the text at 4095 characters without an error, so a longer screen would be left
    // as broken JSON.
    std::snprintf(buf, sizeof buf, kScreen, cls.c_str(), cls.c_str(), props.c_str(), extra.c_str());
    return buf;
}

class UIMgrTest : public ::testing::Test {
protected:
    // Builds a small asset folder, points the runtime at it and creates the UI root from it. The
    // component types are registered before anything is instantiated, because the JSON names them
    // as strings.
    void SetUp() override {
        engine::Log::SetStderr(false);
        RegisterGameComponents();
        engine::ComponentRegistry::Register<UITestA>("UITestA");
        engine::ComponentRegistry::Register<UITestB>("UITestB");
        engine::ComponentRegistry::Register<UITestTop>("UITestTop");
        engine::ComponentRegistry::Register<UIAnimated>("UIAnimated");
        engine::ComponentRegistry::Register<UINotListed>("UINotListed");
        // The process id keeps test processes running at the same time out of each other's folder.
        root = fs::temp_directory_path() / ("uimgr-" + std::to_string(::getpid()));
        const fs::path src = testsupport::SourceDir() / "assets/Assets/GamePlay";
        fs::create_directories(root / "Assets/GamePlay/UI");
        fs::create_directories(root / "Assets/GamePlay/DataTable");
        fs::copy(src / "DataTable/all.bytes", root / "Assets/GamePlay/DataTable/all.bytes", fs::copy_options::overwrite_existing);
        fs::copy(src / "Sound", root / "Assets/GamePlay/Sound", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // The only screen that lists its button for a sound, with the id "default"; the click
        // sound test relies on it.
        Write("UITestA", Screen("UITestA", R"(, "props": {"arrPlaySoundBtn": ["btn"], "arrBtnSoundId": ["default"]})"));
        Write("UITestB", Screen("UITestB"));
        Write("UITestTop", Screen("UITestTop"));
        Write("UINotListed", Screen("UINotListed"));
        // Open lasts 0.5 s and Close 0.25 s. The animation test picks its time steps around these
        // lengths, so change them together.
        Write("UIAnimated", Screen("UIAnimated", "", R"(, {"type": "Animator", "props": {"clips": [
            {"name": "Open", "length": 0.5, "tracks": [{"property": "scale", "times": [0, 0.5], "values": [0.5, 1]}]},
            {"name": "Close", "length": 0.25, "tracks": [{"property": "scale", "times": [0, 0.25], "values": [1, 0.5]}]}]}})"));
        rt.SetAssetRoot(root.string());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before LoadTemplate reads it. Each prefabPath must match a name passed to Write above.
        std::ofstream(root / "Assets/GamePlay/UI/Root.json") << R"({"root": {"name": "UIRoot", "components": [
            {"type": "UIMgr", "props": {"globalCfg": {"listSortInfo": [
              {"uiName": "UITestA", "sortLayer": "Default", "prefabPath": "Assets/GamePlay/UI/UITestA.json"},
              {"uiName": "UITestB", "sortLayer": "Default", "prefabPath": "Assets/GamePlay/UI/UITestB.json"},
              {"uiName": "UIAnimated", "sortLayer": "Middle", "prefabPath": "Assets/GamePlay/UI/UIAnimated.json"},
              {"uiName": "UITestTop", "sortLayer": "Top", "prefabPath": "Assets/GamePlay/UI/UITestTop.json"}]}}},
            {"type": "DataTableMgr"}, {"type": "SoundMgr"}]}})";
        auto tpl = rt.Assets().LoadTemplate("Assets/GamePlay/UI/Root.json");
        ASSERT_TRUE(tpl);
        ASSERT_TRUE(rt.Instantiate(*tpl));
        ASSERT_TRUE(DataTableMgr::Instance()->InitDataTable());
        // The manager is a component of the root just instantiated, so it can only be asked for
        // after that.
        mgr = UIMgr::Instance();
        ASSERT_NE(mgr, nullptr);
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root / ("Assets/GamePlay/UI/" + name + ".json")) << text;
    }
    int Order(const std::string& name) { return mgr->SortingOrderOf(name); }

    fs::path root;
    engine::Runtime rt;
    // Not owned: the manager belongs to the object tree inside `rt`.
    UIMgr* mgr = nullptr;
};

}  // namespace

TEST_F(UIMgrTest, DrawingOrdersStackPerLayer) {
    ASSERT_NE(mgr->OpenUI<UITestA>(nullptr), nullptr);
    ASSERT_NE(mgr->OpenUI<UITestB>(nullptr), nullptr);
    ASSERT_NE(mgr->OpenUI<UITestTop>(nullptr), nullptr);
    // Each layer has its own base and each further screen in it adds 10: A is first on Default at
    // 0, B follows at 10, and Top starts at 200 whatever is open below.
    EXPECT_EQ(Order("UITestA"), 0);
    EXPECT_EQ(Order("UITestB"), 10);
    EXPECT_EQ(Order("UITestTop"), 200);

    mgr->CloseUI<UITestB>(true);
    rt.StepFrames(1);
    EXPECT_EQ(mgr->FindUI<UITestB>(), nullptr);
    auto* again = mgr->OpenUI<UITestB>(nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Order("UITestB"), 10);  // last remaining (0) + 10
    // Screens hang directly under the manager's object, which gives button paths such as
    // UIRoot/UITestA/btn.
    EXPECT_EQ(mgr->FindUI<UITestA>()->gameObject()->Parent(), mgr->gameObject());
}

TEST_F(UIMgrTest, MisusesLogTheirErrorsAndChangeNothing) {
    // Made before the first misuse, so that it catches every error line checked below.
    engine::LogCapture log;
    mgr->OpenUI<UITestA>(nullptr);
    EXPECT_EQ(mgr->OpenUI<UITestA>(nullptr), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UI:UITestA已开启"));
    // The refused second open must not leave another entry in the layer's list, from which later
    // orders would be counted.
    EXPECT_EQ(mgr->dicLayer2UIBaseBev[UIBaseCfg::SortLayer::Default].size(), 1u);

    // B was never opened here, so there is nothing to close and only the error is expected.
    mgr->CloseUI<UITestB>(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "未找到该UI:UITestB"));
    EXPECT_EQ(mgr->OpenUI<UINotListed>(nullptr), nullptr);
    EXPECT_EQ(mgr->FindUI<UITestA>()->gameObject()->Name(), "UITestA");
    EXPECT_TRUE(mgr->IsShow("UITestA"));
    EXPECT_FALSE(mgr->IsShow("UITestB"));
}

TEST_F(UIMgrTest, OpenAndCloseAnimationsRunOnGameTime) {
    // Without an Animator neither flag is ever raised here: the screen is open at once.
    auto* plain = mgr->OpenUI<UITestA>(nullptr);
    EXPECT_FALSE(plain->BPlayingOpenAnimation);
    EXPECT_FALSE(plain->BPlayingCloseAnimation);

    auto* ui = mgr->OpenUI<UIAnimated>(nullptr);
    EXPECT_EQ(Order("UIAnimated"), 100);
    ASSERT_TRUE(ui->BPlayingOpenAnimation);
    EXPECT_TRUE(ui->raycaster->enabled());  // taps are taken while it opens
    // 0.45 s is just short of the 0.5 s clip; the next step brings it to 0.55 s, just past the
    // end.
    rt.StepSeconds(0.45);
    EXPECT_TRUE(ui->BPlayingOpenAnimation);
    rt.StepSeconds(0.1);
    EXPECT_FALSE(ui->BPlayingOpenAnimation);
    ui->OnClose(false);  // a screen told not to recycle destroys itself when its close ends
    // Taps stop as soon as the close begins, not when its animation ends.
    EXPECT_FALSE(ui->raycaster->enabled());
    EXPECT_TRUE(ui->BPlayingCloseAnimation);
    // The Ref is taken while the screen still lives and turns false once it is destroyed. `ui`
    // itself would dangle after the next step, which outlasts the 0.25 s Close clip, and must not
    // be used there.
    engine::Ref<UIBase> ref(ui);
    rt.StepSeconds(0.35);
    EXPECT_FALSE(ref);
}

TEST_F(UIMgrTest, DefaultButtonSoundIsTheScreensClickSound) {
    mgr->OpenUI<UITestA>(nullptr);
    rt.StepFrames(1);
    // Cleared after the opening frame, so that only sounds from the click are counted.
    engine::Audio::ClearRecord();
    ASSERT_TRUE(engine::ClickButton("UIRoot/UITestA/btn"));
    rt.StepFrames(3);
    // Exactly one sound: a click that played both a general sound and the screen's own would fail
    // here.
    ASSERT_EQ(engine::Audio::Record().size(), 1u);
    EXPECT_NE(engine::Audio::Record()[0].address.find("button_click"), std::string::npos);
}
