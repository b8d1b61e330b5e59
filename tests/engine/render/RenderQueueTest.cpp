// What a camera's draw list holds: only active renderers its mask lets through, opaque before
// transparent, transparent far to near.
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderRegistry.h"

using namespace engine;

namespace {

// One camera at z = 10 looks down -z, so an object's depth is 10 minus its z. Each object covers
// one reason to be kept, dropped or moved to the other list, and the same queue is built three
// times under narrower masks, so Build must also clear what the previous call left.
TEST(RenderQueueTest, KeepsVisibleRenderersInDrawOrder) {
    Runtime rt({.screenWidth = 1080, .screenHeight = 1920, .assetRoot = "."});
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform().SetLocalPosition(glm::vec3(0, 0, 10));
    Camera* cam = camGo->AddComponent<Camera>();
    auto quad = MeshFactory::Quad();
    auto opaque = std::make_shared<Material>();
    auto glass = std::make_shared<Material>();
    glass->blend = BlendMode::Transparent;
    // Places a quad at the given z on the view axis. All of them share one mesh, so only depth,
    // material, layer and active state can decide where each one ends up. The object is returned
    // for callers that change it afterwards.
    auto make = [&](const char* name, float z, std::shared_ptr<Material> m, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetLocalPosition(glm::vec3(0, 0, z));
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(quad);
        r->SetSharedMaterial(std::move(m));
        r->layer = layer;
        return go;
    };
    make("near glass", 2, glass);
    make("far glass", -3, glass);
    make("wall", -5, opaque);
    GameObject* hidden = make("hidden", 0, opaque);
    // Inactive objects must be dropped even though layer and material would let them through;
    // otherwise the first opaque count would be 3.
    hidden->SetActive(false);
    make("other layer", 0, opaque, 5);
    // A see-through main colour is drawn with the transparent ones even on an opaque material.
    auto faded = opaque->Copy();
    // The colour is changed on a copy because the wall and the layer-5 quad share `opaque`; fading
    // that one would move them to the transparent list too.
    faded->SetColor({glm::vec3(faded->color), 0.5f});
    make("faded", 0, faded);

    RenderQueue q;
    q.Build(*cam);
    ASSERT_EQ(q.opaque.size(), 2u);  // the wall and the layer-5 quad
    ASSERT_EQ(q.transparent.size(), 3u);
    // Far to near: the far glass at z = -3 gives 10 + 3 = 13, the faded quad at 0 gives 10, and
    // the near glass at 2 gives 8. They were made in another order, so creation order cannot pass.
    EXPECT_FLOAT_EQ(q.transparent[0].depth, 13.0f);
    EXPECT_FLOAT_EQ(q.transparent[1].depth, 10.0f);
    EXPECT_FLOAT_EQ(q.transparent[2].depth, 8.0f);

    // The mask has one bit per layer: 1 is bit 0, while the quad on layer 5 would need bit 5, so
    // only the wall stays opaque.
    cam->SetCullingMask(1);  // layer 0 only
    q.Build(*cam);
    EXPECT_EQ(q.opaque.size(), 1u);
    cam->SetCullingMask(0);  // a camera for screens: no meshes at all
    q.Build(*cam);
    EXPECT_TRUE(q.opaque.empty());
    EXPECT_TRUE(q.transparent.empty());
}

TEST(MeshTest, ReadsObjPolygonsAndRefusesBrokenFiles) {
    std::string error;
    // The four-cornered face is split into two triangles. Its six triangle corners reuse four
    // vertices, because two of them repeat both position and normal.
    auto m = Mesh::FromObj("o quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1 4//1\n", &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->name, "quad");
    EXPECT_EQ(m->TriangleCount(), 2u);
    EXPECT_EQ(m->vertices.size(), 4u);  // corners sharing position and normal are shared
    EXPECT_EQ(m->BoundsMax(), glm::vec3(1, 1, 0));
    // Faces without normals get their own flat one.
    m = Mesh::FromObj("v 0 0 0\nv 1 0 0\nv 0 0 -1\nf 1 2 3\nf -3 -2 -1\n", &error);
    ASSERT_TRUE(m) << error;
    // The normal follows the winding: edge (1, 0, 0) crossed with edge (0, 0, -1) gives (0, 1, 0).
    // The second face counts back from the latest vertex, so -3 -2 -1 names the same three
    // vertices as 1 2 3.
    EXPECT_NEAR(m->vertices[0].normal.y, 1.0f, 1e-5f);
    struct Bad {
        const char* text;
        const char* why;
    };
    // One way to fail per text: a face of two corners, a face naming vertices 2 and 3 when only
    // one exists, a vertex with two coordinates, and a text with no face at all.
    for (const Bad& b : {Bad{"v 0 0 0\nv 1 0 0\nf 1 2\n", "fewer than three"}, Bad{"v 0 0 0\nf 1 2 3\n", "bad face corner"},
                         Bad{"v 0 0\n", "bad vertex"}, Bad{"# nothing\n", "no faces"}}) {
        EXPECT_FALSE(Mesh::FromObj(b.text, &error)) << b.text;
        // Only a fragment of the message is looked for, so the wording around it may change
        // without breaking the test.
        EXPECT_NE(error.find(b.why), std::string::npos) << error;
    }
}

// The first half changes only the camera's size and the pixel scale, and checks which mesh the
// queue picks for one box. The second half drops the levels of detail and checks that distance,
// not material, orders the opaque runs.
TEST(RenderQueueTest, LevelOfDetailFollowsProjectedSizeAndRunsDrawNearestFirst) {
    Runtime rt({.screenWidth = 1080, .screenHeight = 1920, .assetRoot = "."});
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform().SetLocalPosition(glm::vec3(0, 0, 10));
    Camera* cam = camGo->AddComponent<Camera>();
    // `fine` and `coarse` have the same shape, so the queue's choice can only be told by comparing
    // mesh pointers, not by size or vertex count.
    auto fine = MeshFactory::Box(glm::vec3(1.0f)), coarse = MeshFactory::Box(glm::vec3(1.0f)), tiny = MeshFactory::Quad();
    auto mat = std::make_shared<Material>(), other = std::make_shared<Material>();
    GameObject* nut = GameObject::Create("Nut");
    auto* r = nut->AddComponent<MeshRenderer>();
    r->SetMesh(fine);
    // Each level takes over below its pixel size: `fine` from 300 up, `coarse` between 50 and 300,
    // `tiny` under 50. The list runs from the largest threshold to the smallest.
    r->lods = {MeshLod{coarse, 300.0f}, MeshLod{tiny, 50.0f}};
    r->SetSharedMaterial(mat);
    // The box's diagonal is sqrt(3) world units; 1920 pixels show 2 * orthographicSize of them.
    // A target pixel covering 1.5 screen pixels (the browser drawing fewer than the screen has)
    // counts as that much: the size the player sees.
    struct Case {
        float orthographicSize;
        const Mesh* drawn;
        float lodScale = 1.0f;
    };
    // The size is 1.732 * 1920 / (2 * orthographicSize) * lodScale. That gives about 333 pixels at
    // 5, 208 at 8, 312 at 8 with scale 1.5, 83 at 20, 21 at 80, and 83 again at 80 with scale 4.
    for (const Case& c : {Case{5.0f, fine.get()}, Case{8.0f, coarse.get()}, Case{8.0f, fine.get(), 1.5f}, Case{20.0f, coarse.get()},
                          Case{80.0f, tiny.get()}, Case{80.0f, coarse.get(), 4.0f}}) {
        cam->SetOrthographicSize(c.orthographicSize);
        RenderQueue q;
        // The scale has to be set before Build, which is where the mesh is chosen.
        q.lodScale = c.lodScale;
        q.Build(*cam);
        ASSERT_EQ(q.opaque.size(), 1u);
        EXPECT_EQ(q.opaque[0].mesh, c.drawn) << "orthographic size " << c.orthographicSize << ", scale " << c.lodScale;
    }

    // Two runs: the far one (one item behind everything) goes after the near one whatever the materials.
    cam->SetOrthographicSize(5.0f);
    // Without levels the nut draws `fine` at any size, so the mesh pointers below identify the
    // objects.
    r->lods.clear();
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().SetLocalPosition(glm::vec3(0, 0, -8));
    auto* w = wall->AddComponent<MeshRenderer>();
    w->SetMesh(tiny);
    // The wall gets whichever material compares lower and the nut the other. A queue sorted by
    // material alone would then put the wall first on every run, wherever the two materials were
    // allocated.
    w->SetSharedMaterial(mat < other ? mat : other);
    r->SetSharedMaterial(mat < other ? other : mat);
    GameObject* twin = GameObject::Create("Twin");
    twin->transform().SetLocalPosition(glm::vec3(2, 0, 0));
    auto* t = twin->AddComponent<MeshRenderer>();
    t->SetMesh(fine);
    // Same mesh and material as the nut, and the same depth of 10, so the two form one run. The
    // wall lies at depth 18 and has to come last.
    t->SetSharedMaterial(r->SharedMaterial());
    RenderQueue q;
    q.Build(*cam);
    ASSERT_EQ(q.opaque.size(), 3u);
    EXPECT_EQ(q.opaque[0].mesh, fine.get());
    EXPECT_EQ(q.opaque[1].mesh, fine.get());
    EXPECT_EQ(q.opaque[2].mesh, tiny.get());
}

// Only quads that cover every pixel of the view are backdrops (painted without multisampling);
// everything else, particles too, lies inside the detail rectangle, which is the whole view when
// a mesh reaches behind the eye.
TEST(RenderQueueTest, BackdropsCoverTheWholeViewAndEverythingElseLiesInsideTheDetail) {
    Runtime rt({.screenWidth = 1080, .screenHeight = 1920, .assetRoot = "."});
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform().SetLocalPosition(glm::vec3(0, 0, 10));
    Camera* cam = camGo->AddComponent<Camera>();  // 5.625 by 10 world units seen
    GameObject* go = GameObject::Create("Thing");
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<Material>());
    // Rectangles are left, bottom, right, top in view coordinates from -1 to 1. `none` has its
    // minimum above its maximum, so it holds no point: the result when nothing but backdrops, or
    // nothing at all, is in view.
    const glm::vec4 none(1, 1, -1, -1), whole(-1, -1, 1, 1);
    struct Case {
        const char* what;
        std::shared_ptr<Mesh> mesh;
        glm::vec3 position, scale, euler;
        bool perspective, backdrop;
        glm::vec4 detail;
    };
    // The quarter quad spans x from 0 to 2.8125 and y from 0 to 5, exactly half of each axis,
    // hence 0 to 1. Turned by 30 degrees, the 6 by 11 quad misses a view corner: (2.8125, 5) falls
    // about 4.9 along its width, past its half width of 3. The box fills the view but is no quad,
    // so it counts as detail.
    const std::vector<Case> cases = {
        {"a quad a little larger than the view", MeshFactory::Quad(), {0, 0, -5}, {6, 11, 1}, {}, false, true, none},
        {"a quad over the view's upper right quarter", MeshFactory::Quad(), {1.40625f, 2.5f, 0}, {2.8125f, 5, 1}, {}, false,
         false, {0, 0, 1, 1}},
        {"a quad turned so the view's corners show", MeshFactory::Quad(), {0, 0, 0}, {6, 11, 1}, {0, 0, 30}, false, false,
         whole},
        {"a turned quad large enough to hold the view", MeshFactory::Quad(), {0, 0, 0}, {30, 30, 1}, {0, 0, 45}, false, true,
         none},
        {"a box as large as the view", MeshFactory::Box(glm::vec3(1)), {0, 0, 0}, {8, 12, 1}, {}, false, false, whole},
        {"a quad off the side of the view", MeshFactory::Quad(), {20, 0, 0}, {1, 1, 1}, {}, false, false, none},
        {"a floor reaching behind a perspective eye", MeshFactory::Quad(), {0, -2, 0}, {100, 100, 1}, {-90, 0, 0}, true,
         false, whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Camera and object are shared by all cases, so projection, mesh, position, scale and
        // rotation are each set every time; one left out would carry over from the case before.
        cam->SetOrthographic(!c.perspective);
        r->SetMesh(c.mesh);
        go->transform().SetLocalPosition(c.position);
        go->transform().SetLocalScale(c.scale);
        go->transform().SetLocalEulerAngles(c.euler);
        RenderQueue q;
        q.Build(*cam);
        EXPECT_EQ(q.backdrops.size(), c.backdrop ? 1u : 0u);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(q.detail[k], c.detail[k], 1e-3f) << "side " << k;
    }

    // Particles alone make a detail rectangle around themselves.
    r->SetMesh(nullptr);
    // The last case left the camera in perspective, while the position worked out below holds for
    // the orthographic view.
    cam->SetOrthographic(true);
    GameObject* fx = GameObject::Create("Sparks");
    fx->transform().SetLocalPosition(glm::vec3(-2, -3, 0));
    auto* ps = fx->AddComponent<ParticleSystem>();
    // Without speed or gravity the particles stay where they were emitted, which keeps the
    // rectangle small enough for the width check at the end.
    ps->speed = 0.0f;
    ps->gravity = glm::vec3(0.0f);
    ps->Play();
    rt.StepFrames(3);
    RenderQueue q;
    q.Build(*cam);
    ASSERT_FALSE(q.billboards.empty());
    // The view reaches 2.8125 units sideways and 5 up or down from its centre, so (-2, -3) lands
    // at about (-0.71, -0.6).
    const glm::vec2 at = glm::vec2(-2.0f / 2.8125f, -3.0f / 5.0f);
    EXPECT_LT(q.detail.x, at.x);
    EXPECT_LT(q.detail.y, at.y);
    EXPECT_GT(q.detail.z, at.x);
    EXPECT_GT(q.detail.w, at.y);
    // Half a view unit is about 1.4 world units. Without this bound a rectangle covering the whole
    // view would pass the four checks above.
    EXPECT_LT(q.detail.z - q.detail.x, 0.5f);
}

// Which neighbours share a draw: one mesh and one material state (texture, blend, lighting, gloss),
// colours aside; back faces go only for a closed mesh none of whose members is mirrored.
TEST(RenderQueueTest, SplitsItsListsIntoRunsOfOneMeshAndMaterialState) {
    Runtime rt({.screenWidth = 1080, .screenHeight = 1920, .assetRoot = "."});
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform().SetLocalPosition(glm::vec3(0, 0, 10));
    Camera* cam = camGo->AddComponent<Camera>();
    // The two boxes are alike in shape but are separate meshes, which must be enough to keep them
    // from sharing a draw.
    auto box = MeshFactory::Box(glm::vec3(0.5f)), otherBox = MeshFactory::Box(glm::vec3(0.5f)), quad = MeshFactory::Quad();
    auto red = std::make_shared<Material>();
    red->SetColor({1, 0, 0, 1});
    // Each variant starts as a copy of `red` and changes one kind of state, so a split in a case
    // has a single cause. Blue changes colours only, emission included, and must not split.
    auto blue = red->Copy();
    blue->SetColor({0, 0, 1, 1});
    blue->SetColor(Material::kEmission, {0, 0, 0.5f, 1});
    auto glossy = red->Copy();
    glossy->glossiness = 0.9f;
    auto textured = red->Copy();
    textured->SetMainTexture(Texture::Solid(glm::vec4(1.0f)));
    auto unlit = red->Copy();
    unlit->lit = false;
    auto glass = red->Copy();
    glass->blend = BlendMode::Transparent;
    auto additive = red->Copy();
    additive->blend = BlendMode::Additive;
    struct Member {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        float x, z;
        // A negative value mirrors the member. That reverses the winding of its triangles on
        // screen, so culling back faces would remove the wrong side.
        float scaleX = 1.0f;
    };
    // What one run must report: its length, whether back faces are dropped, and the number that
    // tells it from other runs of the same mesh.
    struct Run {
        size_t count;
        bool cull;
        int ordinal;
    };
    struct Case {
        const char* what;
        std::vector<Member> members;
        std::vector<Run> runs;  // of the list they fall in, in draw order
        bool transparent = false;
    };
    // In the nearer-glossy case the glossy run is drawn first yet keeps ordinal 1. Transparent
    // runs are numbered in draw order, so the boxes at z = -2 get 0 and those at z = 0 get 1. Runs
    // of a single member stay at 0 here, even beside another run of their mesh.
    const std::vector<Case> cases = {
        {"colours alone differ", {{box, red, 0, 0}, {box, blue, 2, 0}}, {{2, true, 0}}},
        {"gloss differs", {{box, red, 0, 0}, {box, glossy, 2, 0}}, {{1, true, 0}, {1, true, 0}}},
        {"texture differs", {{box, red, 0, 0}, {box, textured, 2, 0}}, {{1, true, 0}, {1, true, 0}}},
        {"lighting differs", {{box, red, 0, 0}, {box, unlit, 2, 0}}, {{1, true, 0}, {1, true, 0}}},
        {"meshes differ", {{box, red, 0, 0}, {otherBox, red, 2, 0}}, {{1, true, 0}, {1, true, 0}}},
        // Runs of one mesh are told apart in material order, which moves do not change.
        {"two runs of one mesh",
         {{box, red, 0, 0}, {box, red, 2, 0}, {box, glossy, 0, -3}, {box, glossy, 2, -3}},
         {{2, true, 0}, {2, true, 1}}},
        {"two runs of one mesh, the other nearer",
         {{box, red, 0, -3}, {box, red, 2, -3}, {box, glossy, 0, 0}, {box, glossy, 2, 0}},
         {{2, true, 1}, {2, true, 0}}},
        {"a mirrored member", {{box, red, 0, 0}, {box, blue, 2, 0, -1.0f}}, {{2, false, 0}}},
        {"an open mesh", {{quad, red, 0, 0}, {quad, blue, 2, 0}}, {{2, false, 0}}},
        {"blend differs", {{box, glass, 0, 0}, {box, additive, 0, -1}}, {{1, true, 0}, {1, true, 0}}, true},
        // Far to near, the quad between them cuts the boxes into two runs: each keeps its own copy.
        {"glass cut by glass of another mesh",
         {{box, glass, 0, 0}, {box, glass, 2, 0}, {quad, glass, 0, -1}, {box, glass, 0, -2}, {box, glass, 2, -2}},
         {{2, true, 0}, {1, false, 0}, {2, true, 1}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<GameObject*> made;
        for (const Member& m : c.members) {
            GameObject* go = GameObject::Create("Member");
            go->transform().SetLocalPosition(glm::vec3(m.x, 0, m.z));
            go->transform().SetLocalScale(glm::vec3(m.scaleX, 1, 1));
            auto* r = go->AddComponent<MeshRenderer>();
            r->SetMesh(m.mesh);
            r->SetSharedMaterial(m.material);
            made.push_back(go);
        }
        RenderQueue q;
        q.Build(*cam);
        const std::vector<DrawRun>& runs = c.transparent ? q.transparentRuns : q.opaqueRuns;
        EXPECT_TRUE((c.transparent ? q.opaqueRuns : q.transparentRuns).empty());
        // This has to stop the test on a mismatch, since the loop indexes both lists with the same
        // k.
        ASSERT_EQ(runs.size(), c.runs.size());
        // Runs must follow one another without gap or overlap: for the cut glass, with counts 2, 1
        // and 2, they start at 0, 2 and 3.
        size_t first = 0;
        for (size_t k = 0; k < runs.size(); ++k) {
            EXPECT_EQ(runs[k].first, first) << "run " << k;
            EXPECT_EQ(runs[k].count, c.runs[k].count) << "run " << k;
            EXPECT_EQ(runs[k].cull, c.runs[k].cull) << "run " << k;
            EXPECT_EQ(runs[k].ordinal, c.runs[k].ordinal) << "run " << k;
            first += runs[k].count;
        }
        // The objects outlive the case, so they are switched off here; otherwise the next Build
        // would still list them.
        for (GameObject* go : made) go->SetActive(false);
    }
}

// In a closed mesh each edge is used by two faces, in opposite directions. Turning the last face
// makes 2 to 4 run the same way twice; leaving it out leaves three edges with one face each. The
// box repeats its corners for each side, so edges have to be matched by position, not by vertex
// index.
TEST(MeshTest, OnlyWatertightMeshesCountAsClosed) {
    const char* tetra = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";
    const char* flipped = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 4 3\n";
    const char* open = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\n";
    struct Case {
        const char* what;
        std::shared_ptr<Mesh> mesh;
        bool closed;
    };
    for (const Case& c : {Case{"a tetrahedron", Mesh::FromObj(tetra), true}, Case{"one face turned", Mesh::FromObj(flipped), false},
                          Case{"one face missing", Mesh::FromObj(open), false}, Case{"a quad", MeshFactory::Quad(), false},
                          Case{"a box of split corners", MeshFactory::Box(glm::vec3(1.0f)), true}}) {
        ASSERT_TRUE(c.mesh) << c.what;
        EXPECT_EQ(c.mesh->Closed(), c.closed) << c.what;
    }
}

// The first effect is built alone to measure the pixels it draws on, then a second is added to its
// right. Each case covers that measured area fully, almost or not at all, and the number of
// billboard vertices shows whether the first effect was dropped.
TEST(RenderQueueTest, AParticleEffectWhollyUnderAnOpaqueScreenAreaIsLeftOut) {
    Runtime rt({.screenWidth = 1080, .screenHeight = 1920, .assetRoot = "."});
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform().SetLocalPosition(glm::vec3(0, 0, 10));
    Camera* cam = camGo->AddComponent<Camera>();
    auto effectAt = [](glm::vec3 at) {
        GameObject* go = GameObject::Create("Glow");
        go->transform().SetLocalPosition(at);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->speed = 0.0f;
        ps->Play();
        return ps;
    };
    effectAt({-2, 0, 0});
    RenderQueue q;
    q.Build(*cam);
    // Twenty particles right after Play, with no frame stepped, each drawn as two triangles of
    // three vertices.
    ASSERT_EQ(q.billboards.size(), 20u * 6u);
    const glm::ivec4 drawn = AreaInPixels(q.detail, 1080, 1920);
    // An empty area would make the covering cases below meaningless, so the test stops here.
    ASSERT_LT(drawn.x, drawn.z);
    effectAt({2, 0, 0});

    struct Case {
        const char* what;
        glm::vec4 area;
        size_t billboards;
    };
    // 20 * 6 means only the second effect is left, 40 * 6 that both are drawn. One uncovered pixel
    // column or row is enough to keep the first. Taking y as the bottom edge means pixels are
    // counted upwards.
    const std::vector<Case> cases = {
        {"covered exactly where it draws", glm::vec4(drawn), 20u * 6u},
        {"covered a pixel short of its right edge", glm::vec4(drawn) - glm::vec4(0, 0, 1, 0), 40u * 6u},
        {"covered a pixel short of its bottom edge", glm::vec4(drawn) + glm::vec4(0, 1, 0, 0), 40u * 6u},
        {"not covered", glm::vec4(0, 0, 100, 100), 40u * 6u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoveredAreas covered{1080, 1920, {c.area}};
        q.Build(*cam, &covered);
        EXPECT_EQ(q.billboards.size(), c.billboards);
        // The batches must add up to the vertex count, so an effect left out leaves no batch
        // behind and none points past the list.
        size_t batched = 0;
        for (const BillboardBatch& b : q.billboardBatches) batched += b.count;
        EXPECT_EQ(batched, c.billboards);
        // What is left out needs no multisampling either.
        EXPECT_EQ(AreaInPixels(q.detail, 1080, 1920).x < drawn.z, c.billboards == 40u * 6u);
    }
}

// Where an effect can show is worked out once and trusted until something changes: no particle of
// it, now or emitted later, may draw outside it.
TEST(RenderQueueTest, AnEffectsReachHoldsEveryParticleItDrawsAndLetsACoveredOneRest) {
    Runtime rt({.screenWidth = 1080, .screenHeight = 1920, .assetRoot = "."});
    struct Case {
        const char* what;
        glm::vec3 gravity;
        float size, endSize;
        glm::vec3 scale, euler;
        ParticleShape shape;
    };
    // The cases mix pulls along different axes, growing and shrinking particles, uneven scales and
    // turned objects, because each of these shifts the bounds in its own way.
    const std::vector<Case> cases = {
        {"rising, shrinking, a box stretched along a turned stick", {0, 0.6f, 0}, 0.5f, 0.0f, {1, 1, 3}, {90, 0, 0}, ParticleShape::Box},
        {"falling, growing, a sphere scaled unevenly", {0, -3, 0}, 0.1f, 0.4f, {2, 0.5f, 1}, {0, 30, 10}, ParticleShape::Sphere},
        {"sideways pull, a ring", {1.5f, 0, -1}, 0.2f, 0.2f, {1, 1, 1}, {20, 0, 45}, ParticleShape::Ring},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = GameObject::Create("Glow");
        go->transform().SetLocalPosition(glm::vec3(1, -2, 0.5f));
        go->transform().SetLocalScale(c.scale);
        go->transform().SetLocalRotation(glm::quat(glm::radians(c.euler)));
        auto* ps = go->AddComponent<ParticleSystem>();
        // 200 a second living 0.8 seconds keeps about 160 alive, besides the burst.
        ps->loop = true, ps->rate = 200, ps->burst = 50, ps->lifetime = 0.8f, ps->speed = 1.5f, ps->shape = c.shape;
        ps->gravity = c.gravity, ps->size = c.size, ps->endSize = c.endSize, ps->shapeScale = glm::vec3(1, 1, 2);
        ps->Play();
        ps->Simulate(0.3f);  // some on their way
        glm::vec3 lo, hi;
        // Asked once, before the steps. The 150 steps last 2.5 seconds, about three lifetimes, so
        // most of the particles checked are emitted after the bounds were given.
        ps->Reach(lo, hi);
        int seen = 0;
        for (int step = 0; step < 150; ++step) {
            ps->Simulate(1.0f / 60.0f);
            for (const Particle& p : ps->Particles()) {
                // Half the diagonal of a square with side SizeOf(p): the farthest a billboard's
                // corner can lie from its centre, however it is turned.
                const float r = 0.7071f * ps->SizeOf(p);
                ++seen;
                ASSERT_TRUE(glm::all(glm::greaterThanEqual(p.position - r, lo - 1e-4f)) &&
                            glm::all(glm::lessThanEqual(p.position + r, hi + 1e-4f)))
                    << "step " << step;
            }
        }
        // Guards against a loop that checks nothing: about 160 live particles over 150 steps give
        // some 24000 checks.
        EXPECT_GT(seen, 10000);
        rt.DestroyObject(go);
    }

    // Judged covered by the frame last worked out, it stops asking for frames until played again.
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform().SetLocalPosition(glm::vec3(0, 0, 10));
    Camera* cam = camGo->AddComponent<Camera>();
    auto* ps = GameObject::Create("Glow")->AddComponent<ParticleSystem>();
    ps->speed = 0.5f;
    ps->Play();
    EXPECT_FALSE(ps->CoveredOnScreen());
    RenderQueue q;
    CoveredAreas panel{1080, 1920, {glm::vec4(0, 0, 1080, 1920)}};
    // Raising `looks` marks a new frame as being worked out, and the Build after it records
    // whether the effect is shown in that frame. Covered means that the latest frame did not show
    // it.
    ++rt.Render().looks;
    q.Build(*cam, &panel);
    EXPECT_TRUE(ps->CoveredOnScreen());
    // Playing again clears the verdict at once, without waiting for another Build.
    ps->Play();
    EXPECT_FALSE(ps->CoveredOnScreen());
    // This corner lies far from the middle of the screen, where the effect sits, so Build draws it
    // and it stays uncovered.
    CoveredAreas corner{1080, 1920, {glm::vec4(0, 0, 100, 100)}};
    ++rt.Render().looks;
    q.Build(*cam, &corner);
    EXPECT_FALSE(ps->CoveredOnScreen());
    ++rt.Render().looks;  // a frame worked out without it (no camera): shown nowhere
    EXPECT_TRUE(ps->CoveredOnScreen());
}

}  // namespace
