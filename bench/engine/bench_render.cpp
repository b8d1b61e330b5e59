// Frame cost of a full board: 15 sticks of height 8 with the playing screen over them. Building the
// draw lists and merging their runs are CPU only; submitting and showing need the GL window (run
// under xvfb-run).
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MergedRuns.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;

namespace {

constexpr int kSticks = 15, kHeight = 8;
// Vertical step between slots, counted from 0.2 above the stick's origin: segment 7 sits at 0.2 +
// 7 × 0.3864 = 2.9048 and the top at 3.2912, which stays below the 4.2 between rows.
constexpr float kSlot = 0.3864f;

// Carries what the benchmarks need after the scene is built: one handle per asset load, kept for
// ReleaseBoard, and a plain pointer to the camera component, which belongs to its scene object.
struct Board {
    std::vector<AssetHandle> handles;
    Camera* camera = nullptr;
};

// Keeps the handle whether or not the load gave a mesh, so each Load has its entry for
// ReleaseBoard. A missing model becomes a cylinder, and the board keeps its number of parts.
std::shared_ptr<Mesh> LoadMesh(Runtime& rt, Board& b, const std::string& name) {
    b.handles.push_back(rt.Assets().Load<Mesh>("Assets/GamePlay/Art/Models/" + name + ".obj"));
    auto m = b.handles.back().As<Mesh>();
    return m ? m : MeshFactory::Cylinder(0.5f, 0.36f, 24, 0.2f);
}

// Works as LoadMesh does, but falls back to a new default material on each call, so two missing
// colours still count as two different materials.
std::shared_ptr<Material> LoadMaterial(Runtime& rt, Board& b, const std::string& name) {
    b.handles.push_back(rt.Assets().Load<Material>("Assets/GamePlay/Art/Materials/" + name + ".json"));
    auto m = b.handles.back().As<Material>();
    return m ? m : std::make_shared<Material>();
}

// Three rows of five sticks, each with its base, eight segments, a top and eight nuts, a background
// quad, and a playing screen of buttons, icons and labels.
Board BuildBoard(Runtime& rt) {
    Board b;
    GameObject* camGo = GameObject::Create("BoardCamera");
    camGo->transform().SetLocalPosition(glm::vec3(0, 4.5f, 20));
    b.camera = camGo->AddComponent<Camera>();
    b.camera->SetOrthographicSize(9.0f);
    GameObject::Create("Light")->AddComponent<Light>();
    GameObject* bg = GameObject::Create("Background");
    bg->transform().SetLocalPosition(glm::vec3(0, 4.5f, -10));
    bg->transform().SetLocalScale(glm::vec3(11, 19, 1));
    auto* bgr = bg->AddComponent<MeshRenderer>();
    bgr->SetMesh(MeshFactory::Quad());
    b.handles.push_back(rt.Assets().Load<Texture>("Assets/GamePlay/Texture/Theme/BG_3.png"));
    // Texture and lit flag go on this renderer's own material, while the stick parts below use
    // shared ones.
    bgr->OwnMaterial().SetMainTexture(b.handles.back().As<Texture>());
    bgr->OwnMaterial().lit = false;

    auto segment = LoadMesh(rt, b, "StickSegment"), top = LoadMesh(rt, b, "StickTop"), base = LoadMesh(rt, b, "StickBase");
    auto stickMat = LoadMaterial(rt, b, "Stick");
    std::vector<std::shared_ptr<Mesh>> nuts;
    for (int k = 1; k <= 8; ++k) nuts.push_back(LoadMesh(rt, b, "NutSkin" + std::to_string(k)));
    std::vector<std::shared_ptr<Material>> colors;
    // Pads to two digits to match the file names: 1 gives NutColor01 and 12 gives NutColor12.
    for (int k = 1; k <= 12; ++k) colors.push_back(LoadMaterial(rt, b, std::string("NutColor") + (k < 10 ? "0" : "") + std::to_string(k)));
    // The pointers come in by value and are then moved, so the caller keeps its own reference. All
    // parts of a kind therefore point at the same mesh object, and parts of one colour at the same
    // material object.
    auto part = [&](GameObject* parent, const char* name, glm::vec3 pos, std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform().SetLocalPosition(pos);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(std::move(m));
        r->SetSharedMaterial(std::move(mat));
    };
    for (int s = 0; s < kSticks; ++s) {
        GameObject* stick = GameObject::Create("Stick" + std::to_string(s));
        // The remainder picks the column and the integer division the row: stick 7 is column 2,
        // row 1, at x = -6.4 + 3.2 × 2 = 0 and y = 4.2.
        stick->transform().SetLocalPosition(glm::vec3(-6.4f + 3.2f * float(s % 5), float(s / 5) * 4.2f, 0));
        part(stick, "Base", glm::vec3(0), base, stickMat);
        for (int k = 0; k < kHeight; ++k) part(stick, "Segment", glm::vec3(0, 0.2f + kSlot * float(k), 0), segment, stickMat);
        part(stick, "Top", glm::vec3(0, 0.2f + kSlot * float(kHeight), 0), top, stickMat);
        // Each stick has one nut mesh but a different colour in each slot, starting one colour
        // further along than the stick before. Stick 7 uses mesh 7 and reaches colour (7 + 5) % 12
        // = 0 at slot 5; stick 8 is back at mesh 0.
        for (int k = 0; k < kHeight; ++k)
            part(stick, "Nut", glm::vec3(0, 0.2f + kSlot * float(k), 0), nuts[size_t(s % 8)], colors[size_t((s + k) % 12)]);
    }

    GameObject* screen = GameObject::Create("UILevelPlaying");
    screen->AddComponent<RectTransform>();
    screen->AddComponent<Canvas>()->SetSortingOrder(10);
    // Puts a sized rectangle directly under the screen and returns its object, so that the caller
    // can add the component that draws.
    auto element = [&](const std::string& name, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = GameObject::Create(name, screen);
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchoredPosition(pos);
        r->SetSizeDelta(size);
        return go;
    };
    b.handles.push_back(rt.Assets().Load<Sprite>("Assets/GamePlay/Art/Sprites/Button_Green.png"));
    auto buttonSprite = b.handles.back().As<Sprite>();
    // The border is written to the loaded sprite itself, so it holds for all six buttons; their
    // sliced images need it to tell corners from the stretched middle. Without the sprite the
    // buttons are still made.
    if (buttonSprite) buttonSprite->border = glm::vec4(32);
    const char* buttons[] = {"btnPause", "btnSkip", "btnRollBack", "btnAddStick", "btnRestart", "btnReward"};
    for (int i = 0; i < 6; ++i) {
        // The row is centred: x runs from -400 to -400 + 160 × 5 = 400, and a width of 150 leaves
        // gaps of 10.
        GameObject* go = element(buttons[i], glm::vec2(-400.0f + 160.0f * float(i), -800.0f), glm::vec2(150, 150));
        auto* img = go->AddComponent<Image>();
        img->SetSprite(buttonSprite);
        img->type = Image::Type::Sliced;
        go->AddComponent<Button>();
        GameObject* label = GameObject::Create("t", go);
        label->AddComponent<RectTransform>()->SetStretch();
        auto* t = label->AddComponent<Text>();
        t->SetText(std::to_string(i + 1));
        t->SetFontSize(56);
        t->effect = Text::Effect::Outline;
    }
    auto* title = element("tLevel", glm::vec2(0, 820), glm::vec2(700, 120))->AddComponent<Text>();
    title->SetText("Level 123");
    title->SetFontSize(96);
    title->effect = Text::Effect::Shadow;
    auto* fill = element("step", glm::vec2(0, 700), glm::vec2(500, 40))->AddComponent<Image>();
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->SetFillAmount(0.6f);
    // One frame passes before the board is handed over, so first-frame work of the new components
    // is not timed by the callers.
    rt.StepFrames(1);
    return b;
}

// Gives back each handle taken while building. Call it once per board and while the runtime is
// alive; the vector is not emptied.
void ReleaseBoard(Runtime& rt, Board& b) {
    for (auto& h : b.handles) rt.Assets().Release(h);
}

// CPU work of one frame's drawing: visible renderers sorted per camera, screen triangles built.
void BM_BuildBoardFrame(benchmark::State& state) {
    Runtime rt({.screenWidth = 1080, .screenHeight = 1920, .assetRoot = SPINDLE_ASSET_DIR});
    Board b = BuildBoard(rt);
    // Queue and draw list live outside the loop and are rebuilt in place, as in a running game
    // that keeps them from frame to frame.
    RenderQueue q;
    UiDrawList ui;
    for (auto _ : state) {
        q.Build(*b.camera);
        ui.Build(rt);
        // Keeps the compiler from dropping work whose result is otherwise unread inside the loop.
        benchmark::DoNotOptimize(q.opaque.data());
        benchmark::DoNotOptimize(ui.vertices.data());
    }
    state.counters["draws"] = double(q.opaque.size() + q.transparent.size());
    state.counters["ui_vertices"] = double(ui.vertices.size());
    ReleaseBoard(rt, b);
}
BENCHMARK(BM_BuildBoardFrame)->Unit(benchmark::kMicrosecond);

// Merging every run of the board into world space again, as a frame does for the runs whose
// members moved (here all of them, every frame): CPU only, the uploads not counted.
void BM_MergeBoardRuns(benchmark::State& state) {
    Runtime rt({.screenWidth = 1080, .screenHeight = 1920, .assetRoot = SPINDLE_ASSET_DIR});
    Board b = BuildBoard(rt);
    RenderQueue q;
    // Built once only: the loop takes pointers into q.opaque, and another Build could move or
    // replace those items.
    q.Build(*b.camera);
    MergedRuns runs;
    size_t vertices = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports the vertices of one pass and not a total that
        // grows with the iterations.
        vertices = 0;
        for (const DrawRun& r : q.opaqueRuns) {
            // A run of one item has nothing to be merged with.
            if (r.count < 2) continue;
            const DrawItem* items = &q.opaque[r.first];
            runs.Update(runs.Find(0, 0, items->mesh, r.ordinal), items, r.count, true);
            // Read straight after Update, while Vertices() still holds this run's result and not
            // the next one's.
            vertices += runs.Vertices().size();
        }
        // Comes after the whole pass, when every run still in use has been looked up; inside the
        // inner loop it would come before later runs had their turn.
        runs.DropUnused();
    }
    state.counters["runs"] = double(runs.Size());
    state.counters["vertices"] = double(vertices);
    ReleaseBoard(rt, b);
}
BENCHMARK(BM_MergeBoardRuns)->Unit(benchmark::kMicrosecond);

// Returns null after marking the benchmark as skipped, and the caller must then return before its
// timed loop. Declare the result after the runtime, as both callers do, so that the window is
// destroyed first.
std::unique_ptr<SdlBackend> OpenWindow(Runtime& rt, benchmark::State& state, int samples = 4) {
    SdlOptions o;
    o.msaaSamples = samples;
    o.width = 1080;
    o.height = 1920;
    o.hidden = false;
    // With vsync on, the frame rate would measure the display's refresh and not the cost of a
    // frame.
    o.vsync = false;
    o.resizable = false;
    auto backend = SdlBackend::Create(rt, o);
    if (!backend) state.SkipWithError("no display: run under xvfb-run");
    return backend;
}

// Building and submitting one frame: the CPU time of the whole render call, GL commands included,
// without waiting for the GPU (Mesa's software rasteriser here draws on other threads).
void BM_SubmitBoardFrame(benchmark::State& state) {
    Runtime rt({.screenWidth = 1080, .screenHeight = 1920, .assetRoot = SPINDLE_ASSET_DIR});
    // The window comes before the board, so the early return leaves no asset handles to release.
    auto backend = OpenWindow(rt, state);
    if (!backend) return;
    Board b = BuildBoard(rt);
    for (auto _ : state) {
        // Only Render is called, without a Step, so the scene stands still and game logic stays
        // out of the time.
        backend->Render(rt, true);
    }
    // The statistics are read once after the loop and describe the last frame drawn, not a sum.
    state.counters["draw_calls"] = backend->Renderer().Stats().drawCalls;
    state.counters["triangles"] = backend->Renderer().Stats().triangles;
    ReleaseBoard(rt, b);
}
BENCHMARK(BM_SubmitBoardFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whole frames in a 1080 × 1920 window, each finished before the next starts: frames per second.
void BM_WindowFramesPerSecond(benchmark::State& state) {
    Runtime rt({.screenWidth = 1080, .screenHeight = 1920, .assetRoot = SPINDLE_ASSET_DIR});
    auto backend = OpenWindow(rt, state, int(state.range(0)));
    if (!backend) return;
    rt.SetRedrawAlways(true);  // a still board is drawn only on change otherwise
    Board b = BuildBoard(rt);
    int frames = 0;
    // Started after the window and board are ready, so their set-up does not lower the frame rate.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        rt.Step(1.0 / 60.0);
        // Blocks until GL has finished the frame; otherwise commands could queue up and the loop
        // would count frames not yet drawn.
        glFinish();
        ++frames;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // For example, 180 frames in 3 seconds give 60; the test avoids dividing by zero.
    state.counters["fps"] = secs > 0 ? frames / secs : 0.0;
    // Reports the size actually drawn, which a display may make different from the size asked for.
    state.counters["width"] = backend->DrawableWidth();
    state.counters["height"] = backend->DrawableHeight();
    ReleaseBoard(rt, b);
}
// The argument is the multisample count (4 as shipped, 0 to see what antialiasing costs).
BENCHMARK(BM_WindowFramesPerSecond)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
