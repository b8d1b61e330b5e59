// Templates: building trees from JSON, references between parts, and errors that name file and path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateAsset.h"
#include "engine/input/BoxCollider.h"
#include "engine/platform/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Writes JSON templates and models into a temporary directory, loads them through a Runtime and
// checks the trees, errors and file reads that result. Spinner is the component under
// construction: Load takes its props by key, and Awake records whether target was already usable.
// The fixture registers that type and makes the directory the asset root, so an address such as
// "Assets/Thing.json" is both where Write puts the text and what the loader is given. LoadTemplate
// comes first and Instantiate builds objects from its result; either can be where a bad template
// fails.
struct Spinner : Component {
    float speed = 0;
    Ref<GameObject> target;
    Ref<BoxCollider> box;
    bool awakeSawTarget = false;
    void Awake() override { awakeSawTarget = bool(target); }
    // The keys asked for here are the ones a template may use: "speed" is accepted, while "sped"
    // is reported as unknown.
    void Load(PropReader& p) override {
        p.Float("speed", speed);
        p.ObjectRef("target", target);
        // The JSON gives the path of an object, and the Ref ends up on that object's BoxCollider.
        p.ComponentRef("box", box);
    }
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderr(false);
        ComponentRegistry::Register<Spinner>("Spinner");
        // The process id keeps test processes running at the same time out of each other's files.
        root = std::filesystem::temp_directory_path() / ("tpl-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Assets");
        rt.SetAssetRoot(root.string());
    }
    // Runs before the fixture's members are destroyed, so the files go while rt still exists.
    void TearDown() override { std::filesystem::remove_all(root); }
    // Replaces any earlier text at the address. The stream is a temporary that closes at the end
    // of the statement, so the file is complete before a loader opens it.
    void Write(const std::string& address, const std::string& text) {
        std::ofstream(root / address) << text;
    }
    std::filesystem::path root;
    Runtime rt;
};

}  // namespace

TEST_F(TemplateTest, BuildsTreeAndResolvesReferencesBeforeAwake) {
    Write("Assets/Thing.json", R"({"root": {"name": "Thing", "position": [1, 2, 3],
        "components": [{"type": "Spinner", "props": {"speed": 2.5, "target": "Top/Tip", "box": "Body"}}],
        "children": [{"name": "Top", "children": [{"name": "Tip", "inactive": true}]},
                     {"name": "Body", "components": [{"type": "BoxCollider", "props": {"size": [1, 4, 1]}}]}]}})");
    auto tpl = rt.Assets().LoadTemplate("Assets/Thing.json");
    ASSERT_TRUE(tpl);
    GameObject* go = rt.Instantiate(*tpl);
    ASSERT_NE(go, nullptr);
    auto* s = go->GetComponent<Spinner>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    // Spinner stands on the root, ahead of the children it points at, so its references can only
    // be filled in once the whole tree exists, and still before Awake.
    EXPECT_TRUE(s->awakeSawTarget);
    EXPECT_EQ(s->target.Get(), go->Find("Top/Tip"));
    // An inactive object can still be found by path and referred to.
    EXPECT_FALSE(go->Find("Top/Tip")->ActiveSelf());
    ASSERT_TRUE(s->box);
    EXPECT_FLOAT_EQ(s->box->size.y, 4.0f);
    EXPECT_FLOAT_EQ(go->transform().localPosition.z, 3.0f);
}

TEST_F(TemplateTest, BadTemplatesFailWithFileAndJsonPath) {
    // The expected text is looked for within the log entries, so it need not be a whole entry.
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"root": {"name": "A", "colour": 1}})", "Assets/Bad.json: root.colour: unknown key"},
        {R"({"root": {"children": [{"components": [{"type": "NoSuchThing"}]}]}})",
         "Assets/Bad.json: root.children[0].components[0].type: unknown component type \"NoSuchThing\""},
        {R"({"root": {"components": [{"type": "Spinner", "props": {"sped": 1}}]}})",
         "Assets/Bad.json: root.components[0].props.sped: unknown key"},
        {R"({"root": {"components": [{"type": "Spinner", "props": {"target": "Nope"}}]}})",
         "Assets/Bad.json: root.components[0].props.target: no object at \"Nope\""},
        {R"({"root": {"position": [1, 2]}})", "Assets/Bad.json: root.position: expected 3 numbers"},
        {R"({"root": {"children": [{"template": "Assets/NoRoots.json"}]}})",
         "Assets/Bad.json: root.children[0].template: \"Assets/NoRoots.json\" has 0 roots, not one"},
        {R"({"root": {"template": "Assets/TwoRoots.json"}})",
         "Assets/Bad.json: root.template: \"Assets/TwoRoots.json\" has 2 roots, not one"},
    };
    // These two are valid files in themselves; the error belongs to the template that includes
    // them, and so names Bad.json and the path of the "template" key.
    Write("Assets/NoRoots.json", R"({"roots": []})");
    Write("Assets/TwoRoots.json", R"({"roots": [{"name": "A"}, {"name": "B"}]})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Write("Assets/Bad.json", c.json);
        Runtime fresh;  // a fresh template cache per case
        // The type table is reached through the runtime, so the fresh one is given Spinner itself;
        // the cases about bad props need the type to be known.
        fresh.ComponentTypes().Add<Spinner>("Spinner");
        fresh.SetAssetRoot(root.string());
        LogCapture log;
        auto tpl = fresh.Assets().LoadTemplate("Assets/Bad.json");
        // Some faults may show on loading and others on building, so a null from either step
        // counts as the refusal.
        GameObject* go = tpl ? fresh.Instantiate(*tpl) : nullptr;
        EXPECT_EQ(go, nullptr);
        EXPECT_TRUE(log.ContainsText(c.expected)) << (log.Entries().empty() ? "" : log.Entries().back().text);
        // Destroyed objects go at the end of a frame, so one must pass before the roots are
        // counted.
        fresh.StepFrames(1);
        EXPECT_EQ(fresh.ActiveScene()->RootCount(), 0u);  // nothing half-built is left behind
    }
}

TEST_F(TemplateTest, ScenesLoadAdditivelyWhenActivated) {
    Write("Assets/Game.json", R"({"roots": [{"name": "Board"}, {"name": "Cam", "components": [{"type": "Camera"}]}]})");
    // The false holds activation back: progress stops at 0.9 and isDone stays false, however many
    // frames pass, until allowSceneActivation is set.
    auto load = rt.LoadSceneAsync("Assets/Game.json", LoadSceneMode::Additive, false, 100);
    rt.StepFrames(3);
    EXPECT_FALSE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    load->allowSceneActivation = true;
    rt.StepFrames(1);
    ASSERT_TRUE(load->isDone);
    ASSERT_NE(load->scene, nullptr);
    EXPECT_NE(load->scene->Find("Board"), nullptr);
    EXPECT_NE(rt.FindScene("Main"), nullptr);  // additive: the first scene stays
}

// A renderer on an object built hidden (a nut skin not chosen) reads its models only once shown; a
// model once read is kept for the next board even after every user let go of it.
TEST_F(TemplateTest, HiddenRenderersReadTheirModelsWhenFirstShownAndModelsAreKept) {
    // One triangle serves for all the models, since the test looks at when files are read and not
    // at their shape.
    const std::string tri = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    Write("Assets/A.obj", tri);
    Write("Assets/A_LOD1.obj", tri);
    Write("Assets/B.obj", tri);
    Write("Assets/Nut.json", R"({"root": {"name": "Nut", "children": [
        {"name": "Skin1", "components": [{"type": "MeshRenderer", "props": {"mesh": "Assets/A.obj",
            "lods": [{"mesh": "Assets/A_LOD1.obj", "maxPixels": 100}]}}]},
        {"name": "Skin2", "inactive": true, "components": [{"type": "MeshRenderer", "props": {"mesh": "Assets/B.obj"}}]}]}})");
    auto tpl = rt.Assets().LoadTemplate("Assets/Nut.json");
    ASSERT_TRUE(tpl);
    GameObject* nut = rt.Instantiate(*tpl);
    ASSERT_NE(nut, nullptr);
    auto* shown = nut->Find("Skin1")->GetComponent<MeshRenderer>();
    auto* hidden = nut->Find("Skin2")->GetComponent<MeshRenderer>();
    EXPECT_TRUE(shown->mesh);
    ASSERT_EQ(shown->lods.size(), 1u);
    EXPECT_EQ(hidden->mesh, nullptr);
    EXPECT_EQ(rt.Assets().FileLoads(), 3);  // the template and Skin1's two models
    // The first showing reads B.obj, which takes the count from 3 to 4.
    nut->Find("Skin2")->SetActive(true);
    EXPECT_TRUE(hidden->mesh);
    EXPECT_EQ(rt.Assets().FileLoads(), 4);

    // A mesh the code sets while the renderer is still hidden is the one shown, not the template's.
    GameObject* other = rt.Instantiate(*tpl);
    auto* chosen = other->Find("Skin2")->GetComponent<MeshRenderer>();
    // Set before the first showing, which must then leave it alone and not put B.obj in its place.
    chosen->SetMesh(shown->mesh);
    other->Find("Skin2")->SetActive(true);
    EXPECT_EQ(chosen->mesh.get(), shown->mesh.get());
    rt.DestroyObject(other);

    rt.DestroyObject(nut);
    // Ends the frame so that both instances are really gone and no longer hold their meshes.
    rt.StepFrames(1);
    // With the file gone, only a model kept in memory can give the new instance its mesh. The
    // count therefore stays at 4: the template, A, A_LOD1 and B, once each.
    std::filesystem::remove(root / "Assets/B.obj");
    GameObject* again = rt.Instantiate(*tpl);
    again->Find("Skin2")->SetActive(true);
    EXPECT_TRUE(again->Find("Skin2")->GetComponent<MeshRenderer>()->mesh) << "the model was read again";
    EXPECT_EQ(rt.Assets().FileLoads(), 4);

    // A bad address on a hidden renderer is still refused while the template is read.
    Write("Assets/Bad.json", R"({"root": {"name": "Bad", "inactive": true, "components": [
        {"type": "MeshRenderer", "props": {"mesh": "../outside.obj"}}]}})");
    // Loading succeeds and Instantiate is what returns null, though the object is inactive and its
    // model would not be read yet.
    auto bad = rt.Assets().LoadTemplate("Assets/Bad.json");
    ASSERT_TRUE(bad);
    Log::SetStderr(false);
    EXPECT_EQ(rt.Instantiate(*bad), nullptr);
}
