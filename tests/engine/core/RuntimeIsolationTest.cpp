// Two runtimes in one process share nothing: each sees only its own objects, registries, fonts,
// assets, sounds and services, a static call from one's frame means that one, and either can go
// while the other plays on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateAsset.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderRegistry.h"
#include "engine/services/LocalAdService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRegistry.h"
#include "support/SourceDir.h"

using namespace engine;

namespace {

// Counts its updates, and on its first one makes an object through the static call the game uses.
class Probe : public Component {
public:
    int updates = 0;
    GameObject* made = nullptr;
    void Update() override {
        // The old value is compared, so only the first update makes an object; later ones just
        // count. The pointer stays null in a runtime that has taken no frame.
        if (updates++ == 0) made = GameObject::Create("MadeInUpdate");
    }
};

// One runtime's scene: a camera, a lit quad, a particle effect and a full-screen image on a canvas.
struct World {
    // Objects are made through the runtime passed in, not through the static call. The static one
    // means the current runtime, so filling the older of two would put its objects into the newer.
    explicit World(Runtime& rt) {
        GameObject* cam = rt.CreateObject("Camera", nullptr);
        // Moves the camera back from the quad, which stays at the origin, because the render queue
        // row in the table expects the quad to be seen.
        cam->transform().SetPosition({0, 0, 10});
        camera = cam->AddComponent<Camera>();
        light = rt.CreateObject("Light", nullptr)->AddComponent<Light>();
        GameObject* quad = rt.CreateObject("Quad", nullptr);
        renderer = quad->AddComponent<MeshRenderer>();
        renderer->SetMesh(MeshFactory::Quad());
        renderer->SetSharedMaterial(std::make_shared<Material>());
        particles = rt.CreateObject("Sparks", nullptr)->AddComponent<ParticleSystem>();
        GameObject* screen = rt.CreateObject("Screen", nullptr);
        canvas = screen->AddComponent<Canvas>();
        screen->AddComponent<RectTransform>();
        GameObject* panel = rt.CreateObject("Panel", screen);
        // Stretched over the whole screen, so the tap position used in the table lands on the
        // image.
        panel->AddComponent<RectTransform>()->SetStretch();
        image = panel->AddComponent<Image>();
        probe = rt.CreateObject("Probe", nullptr)->AddComponent<Probe>();
    }
    // Borrowed pointers: they dangle once the runtime that made the objects is gone.
    Camera* camera;
    Light* light;
    MeshRenderer* renderer;
    ParticleSystem* particles;
    Canvas* canvas;
    Image* image;
    Probe* probe;
};

class RuntimeIsolation : public ::testing::Test {
protected:
    RuntimeIsolation()
        : a(std::make_unique<Runtime>(RuntimeConfig{.assetRoot = testsupport::AssetRoot()})),
          b(std::make_unique<Runtime>(RuntimeConfig{.assetRoot = testsupport::AssetRoot()})),
          worldA(*a),
          worldB(*b) {}

    // Members are initialised in the order declared here. So b is the newer runtime, and both
    // exist before either world is filled.
    std::unique_ptr<Runtime> a, b;
    World worldA, worldB;
};

// What one runtime holds of each kind, and whether it is exactly its own world's.
struct Holding {
    const char* what;
    // Gives back all the runtime has of the kind. A single value, such as the main camera, is
    // wrapped in a list of one so that the same comparison serves every row.
    std::function<std::vector<const void*>(Runtime&)> held;
    std::function<const void*(const World&)> own;
};

// Drops the element type, so lists of cameras, lights or canvases can share one table; the
// comparison is by address.
template <class T>
std::vector<const void*> Pointers(const std::vector<T*>& items) {
    return std::vector<const void*>(items.begin(), items.end());
}

// A row expects exactly one object, so a World that made a second light or canvas would fail here.
// A new kind of per-runtime registry needs a new row and a matching member in World.
const Holding kHoldings[] = {
    {"cameras", [](Runtime& rt) { return Pointers(Camera::ActiveCameras(rt)); }, [](const World& w) -> const void* { return w.camera; }},
    {"main camera", [](Runtime& rt) { return std::vector<const void*>{Camera::Main(rt)}; }, [](const World& w) -> const void* { return w.camera; }},
    {"lights", [](Runtime& rt) { return Pointers(rt.Render().lights.All()); }, [](const World& w) -> const void* { return w.light; }},
    {"main light", [](Runtime& rt) { return std::vector<const void*>{Light::Main(rt)}; }, [](const World& w) -> const void* { return w.light; }},
    {"mesh renderers", [](Runtime& rt) { return Pointers(rt.Render().renderers.All()); }, [](const World& w) -> const void* { return w.renderer; }},
    {"particle systems", [](Runtime& rt) { return Pointers(rt.Render().particles.All()); }, [](const World& w) -> const void* { return w.particles; }},
    {"canvases", [](Runtime& rt) { return Pointers(Canvas::SortedRoots(rt)); }, [](const World& w) -> const void* { return w.canvas; }},
    {"graphics", [](Runtime& rt) { return Pointers(rt.Ui().graphics.All()); }, [](const World& w) -> const void* { return w.image; }},
    {"what a tap hits", [](Runtime& rt) { return std::vector<const void*>{EventSystem::Raycast(rt, glm::vec2(500, 900))}; },
     [](const World& w) -> const void* { return w.image; }},
    {"what the renderer queues",
     [](Runtime& rt) {
         RenderQueue q;
         q.Build(*Camera::Main(rt));
         std::vector<const void*> out;
         // Draw items are recognised by their mesh, which is why this row's own side gives the
         // renderer's mesh and not the renderer.
         for (const DrawItem& d : q.opaque) out.push_back(d.mesh);
         return out;
     },
     [](const World& w) -> const void* { return w.renderer->mesh.get(); }},
};

void ExpectHoldsOnlyItsOwn(Runtime& rt, const World& own, const char* which) {
    for (const Holding& h : kHoldings) {
        SCOPED_TRACE(std::string(which) + ": " + h.what);
        // Comparing whole lists catches a missing object, a duplicate and one from the other
        // runtime alike.
        EXPECT_EQ(h.held(rt), std::vector<const void*>{h.own(own)});
    }
    // World keeps no pointer to an event system, so only the number is checked.
    EXPECT_EQ(rt.Ui().eventSystems.All().size(), 1u) << which;
}

TEST_F(RuntimeIsolation, EachRuntimeHoldsOnlyWhatWasMadeInIt) {
    ExpectHoldsOnlyItsOwn(*a, worldA, "a");
    ExpectHoldsOnlyItsOwn(*b, worldB, "b");
    UiDrawList listA, listB;
    listA.Build(*a);
    listB.Build(*b);
    // Six vertices are the two triangles of one rectangle; a list that also took in the other
    // runtime's image would have 12.
    EXPECT_EQ(listA.vertices.size(), 6u);  // the one image of each
    EXPECT_EQ(listB.vertices.size(), 6u);

    // Component types, fonts, the screens' shape, assets, sounds and the ad service are each runtime's own.
    a->ComponentTypes().Add<Probe>("Probe");
    EXPECT_FALSE(b->ComponentTypes().Knows("Probe"));
    std::string error;
    // The same text is parsed against both registries, so the different results can come only from
    // where the type was added.
    const char* tpl = R"({"root": {"name": "p", "components": [{"type": "Probe"}]}})";
    EXPECT_TRUE(TemplateAsset::Parse(tpl, "p.json", error, &a->ComponentTypes()));
    EXPECT_FALSE(TemplateAsset::Parse(tpl, "p.json", error, &b->ComponentTypes()));
    EXPECT_NE(error.find("unknown component type \"Probe\""), std::string::npos);

    auto fontA = a->Ui().fonts.Named("DejaVuSans-Bold");
    ASSERT_TRUE(fontA);
    // The same name must give two separate font objects.
    EXPECT_NE(b->Ui().fonts.Named("DejaVuSans-Bold"), fontA);
    a->Ui().fonts.SetFallbacks({"NotoSansThai-Bold"});
    EXPECT_TRUE(b->Ui().fonts.Fallbacks().empty());

    a->Ui().maxAspect = 0.5f;
    // The limit is width over height: 0.5 of a height of 1920 gives 960, while b keeps its full
    // width of 1080.
    EXPECT_FLOAT_EQ(Canvas::ScreenArea(*a).Size().x, 960.0f);
    EXPECT_FLOAT_EQ(Canvas::ScreenArea(*b).Size().x, 1080.0f);

    const std::string text = "Assets/GamePlay/Prefabs/Nut.json";
    AssetHandle h = a->Assets().Load<TextAsset>(text);
    ASSERT_TRUE(h.As<TextAsset>());
    EXPECT_EQ(a->Assets().RefCount(text), 1);
    EXPECT_EQ(b->Assets().RefCount(text), 0);
    a->Assets().Release(h);

    auto clip = std::make_shared<AudioClip>();
    clip->address = "Assets/GamePlay/Sound/104.wav";
    // Played through a's own sound object, because a static call made outside a frame would go to
    // b.
    a->Sound().PlayOneShot(clip, 1.0f);
    EXPECT_EQ(a->Sound().Record().size(), 1u);
    EXPECT_TRUE(b->Sound().Record().empty());

    LocalAdService ads;
    a->SetAds(&ads);
    EXPECT_EQ(b->Ads(), nullptr);
    // Taken back before the local service goes out of scope, since the fixture's runtime lives
    // longer than this test body.
    a->SetAds(nullptr);
}

TEST_F(RuntimeIsolation, StaticCallsInAFrameMeanTheRuntimeRunningIt) {
    // b is the newer, so outside any frame the game's static calls mean b.
    EXPECT_EQ(&Runtime::Current(), b.get());
    AudioClip clip;
    clip.address = "Assets/GamePlay/Sound/105.wav";
    Runtime* seen = nullptr;
    size_t soundsHeard = 0;
    // The hook runs inside a's frames, where static calls must mean a although b is newer. It
    // keeps references to locals, so a may take no frame after this body ends.
    a->AddHook(FramePhase::LateUpdate, [&] {
        seen = &Runtime::Current();
        Audio::PlayClipAtPoint(std::make_shared<AudioClip>(clip), glm::vec3(0));
        soundsHeard = Audio::Record().size();
    });
    a->StepFrames(2);
    EXPECT_EQ(seen, a.get());
    // One sound per frame over two frames, read after playing, makes 2.
    EXPECT_EQ(soundsHeard, 2u);
    EXPECT_TRUE(b->Sound().Record().empty());
    ASSERT_NE(worldA.probe->made, nullptr);
    EXPECT_EQ(&worldA.probe->made->runtime(), a.get());
    EXPECT_EQ(a->Find("MadeInUpdate"), worldA.probe->made);
    EXPECT_EQ(b->Find("MadeInUpdate"), nullptr);
    // Only a was stepped, so b's components must not have run.
    EXPECT_EQ(worldB.probe->updates, 0);
}

TEST_F(RuntimeIsolation, EitherCanBeDestroyedWhileTheOtherPlaysOn) {
    for (bool olderFirst : {true, false}) {
        SCOPED_TRACE(olderFirst ? "the older goes first" : "the newer goes first");
        // These two come on top of the fixture's pair, so four runtimes are alive at this point.
        // The survivor has to become current as the newest one left, not as the only one.
        auto first = std::make_unique<Runtime>(RuntimeConfig{.assetRoot = testsupport::AssetRoot()});
        World firstWorld(*first);
        auto second = std::make_unique<Runtime>(RuntimeConfig{.assetRoot = testsupport::AssetRoot()});
        World secondWorld(*second);
        std::unique_ptr<Runtime>& gone = olderFirst ? first : second;
        std::unique_ptr<Runtime>& stays = olderFirst ? second : first;
        // Only the survivor's world may be used from here on; the other one's pointers dangle
        // after the reset.
        const World& kept = olderFirst ? secondWorld : firstWorld;
        gone.reset();
        EXPECT_EQ(&Runtime::Current(), stays.get()) << "the survivor is the current runtime";
        stays->StepFrames(3);
        EXPECT_EQ(kept.probe->updates, 3);
        // The object the probe made in its first update has no components, so it does not disturb
        // these lists.
        ExpectHoldsOnlyItsOwn(*stays, kept, "the survivor");
        GameObject::Destroy(kept.light->gameObject());
        // Destruction takes effect at the end of a frame, so one has to pass before the light
        // leaves the registry.
        stays->StepFrames(1);
        EXPECT_EQ(Light::Main(*stays), nullptr);
        EXPECT_TRUE(stays->Render().lights.All().empty());
    }
}

}  // namespace
