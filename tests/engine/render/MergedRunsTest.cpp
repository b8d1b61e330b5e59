// Merged runs: members put into world space with their own colours, merged again exactly when a
// member moves, changes colour or its mesh changes, and let go once no frame draws them.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MergedRuns.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQueue.h"

using namespace engine;

namespace {

struct Scene {
    Runtime rt{{.screenWidth = 1080, .screenHeight = 1920, .assetRoot = "."}};
    Camera* cam = nullptr;
    std::shared_ptr<Mesh> box = MeshFactory::Box(glm::vec3(0.5f));
    std::vector<MeshRenderer*> members;
    RenderQueue q;

    Scene() {
        GameObject* camGo = GameObject::Create("Camera");
        camGo->transform().SetLocalPosition(glm::vec3(0, 0, 10));
        cam = camGo->AddComponent<Camera>();
    }
    MeshRenderer* Add(glm::vec3 at, glm::vec4 color) {
        GameObject* go = GameObject::Create("Nut");
        go->transform().SetLocalPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(box);
        r->OwnMaterial().SetColor(color);
        members.push_back(r);
        return r;
    }
    // The queue's first opaque run, merged into `runs` under its key.
    bool Merge(MergedRuns& runs, bool force = false) {
        q.Build(*cam);
        EXPECT_EQ(q.opaqueRuns.size(), 1u);
        const DrawRun& run = q.opaqueRuns[0];
        return runs.Update(runs.Find(0, 0, q.opaque[run.first].mesh, run.ordinal), &q.opaque[run.first], run.count, force);
    }
};

TEST(MergedRunsTest, PutsMembersIntoWorldSpaceWithTheirOwnColours) {
    Scene s;
    s.Add({-2, 0, 0}, {1, 0, 0, 1});
    MeshRenderer* turned = s.Add({2, 1, 0}, {0, 0, 1, 1});
    turned->transform().SetLocalEulerAngles({0, 0, 90});
    turned->OwnMaterial().SetColor(Material::kEmission, {0, 0.5f, 0, 1});
    MergedRuns runs;
    ASSERT_TRUE(s.Merge(runs));
    const Mesh& m = *s.box;
    const std::vector<MergedVertex>& v = runs.Vertices();
    const std::vector<uint32_t>& idx = runs.Indices();
    ASSERT_EQ(v.size(), 2 * m.vertices.size());
    ASSERT_EQ(idx.size(), 2 * m.indices.size());
    // The queue orders the members; each one's vertices follow its own model matrix.
    for (size_t k = 0; k < 2; ++k) {
        const DrawItem& it = s.q.opaque[k];
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(it.model)));
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            const MergedVertex& mv = v[k * m.vertices.size() + i];
            const glm::vec3 at(it.model * glm::vec4(m.vertices[i].position, 1.0f));
            EXPECT_LT(glm::length(mv.position - at), 1e-5f);
            EXPECT_LT(glm::length(mv.normal - normal * m.vertices[i].normal), 1e-5f);
            EXPECT_EQ(mv.uv, m.vertices[i].uv);
            EXPECT_EQ(mv.color, it.material->color);
            EXPECT_EQ(mv.emission, it.material->Emission());
        }
        for (size_t i = 0; i < m.indices.size(); ++i)
            EXPECT_EQ(idx[k * m.indices.size() + i], m.indices[i] + uint32_t(k * m.vertices.size()));
    }
    // The turned member's normals turn with it: +x becomes +y.
    bool sawTurned = false;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        if (m.vertices[i].normal != glm::vec3(1, 0, 0)) continue;
        const MergedVertex& mv = v[(s.q.opaque[0].material->color.b > 0.5f ? 0 : 1) * m.vertices.size() + i];
        EXPECT_LT(glm::length(mv.normal - glm::vec3(0, 1, 0)), 1e-5f);
        sawTurned = true;
    }
    EXPECT_TRUE(sawTurned);
}

TEST(MergedRunsTest, MergesAgainOnlyWhenAMemberMovesOrChangesColourOrTheMeshChanges) {
    Scene s;
    MeshRenderer* a = s.Add({-2, 0, 0}, {1, 0, 0, 1});
    s.Add({0, 0, 0}, {0, 1, 0, 1});
    MeshRenderer* c = s.Add({2, 0, 0}, {0, 0, 1, 1});
    MergedRuns runs;
    ASSERT_TRUE(s.Merge(runs));
    struct Step {
        const char* what;
        std::function<void()> change;
        bool merged;
        bool force = false;
    };
    const std::vector<Step> steps = {
        {"nothing changed", [] {}, false},
        {"the uploaded copy was lost", [] {}, true, true},
        {"a member moved", [&] { a->transform().SetLocalPosition({a->transform().localPosition.x, 0.25f, a->transform().localPosition.z}); }, true},
        {"it stands still again", [] {}, false},
        {"a member turned", [&] { a->transform().SetLocalEulerAngles({0, 30, 0}); }, true},
        {"a member changed colour", [&] { Material& m = c->OwnMaterial(); m.SetColor({m.color.r, 0.5f, m.color.b, m.color.a}); }, true},
        {"a member changed emission", [&] { c->OwnMaterial().SetColor(Material::kEmission, {0.2f, 0, 0, 1}); }, true},
        {"the same colour set again", [&] { Material& m = c->OwnMaterial(); m.SetColor({m.color.r, 0.5f, m.color.b, m.color.a}); }, false},
        {"the mesh was edited", [&] {
             s.box->vertices[0].position.x += 0.01f;
             s.box->Changed();
         }, true},
        {"a member left", [&] { c->gameObject()->SetActive(false); }, true},
        {"nothing changed since", [] {}, false},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(s.Merge(runs, step.force), step.merged) << step.what;
    }

    // Another mesh under the same key (a new mesh where a freed one was) is merged afresh.
    s.q.Build(*s.cam);
    auto other = MeshFactory::Box(glm::vec3(0.5f));
    other->Changed();  // as often changed as the edited box: only which mesh it is differs
    ASSERT_EQ(other->Version(), s.box->Version());
    std::vector<DrawItem> items = s.q.opaque;
    for (DrawItem& it : items) it.mesh = other.get();
    EXPECT_TRUE(runs.Update(runs.Find(0, 0, s.box.get(), 0), items.data(), items.size(), false));
}

TEST(MergedRunsTest, KeepsARunPerKeyAndLetsGoOfThoseNoFrameDraws) {
    Scene s;
    s.Add({-2, 0, 0}, {1, 0, 0, 1});
    s.Add({2, 0, 0}, {0, 0, 1, 1});
    s.q.Build(*s.cam);
    const DrawItem* items = s.q.opaque.data();
    MergedRuns runs;
    auto device = std::make_shared<int>(7);
    std::weak_ptr<int> watch = device;
    runs.Find(0, 0, s.box.get(), 0).deviceData = std::move(device);
    EXPECT_TRUE(runs.Update(runs.Find(0, 0, s.box.get(), 0), items, 2, false));
    // Other cameras, lists and ordinals are runs of their own, each merged once.
    for (auto [slot, list, ordinal] : {std::tuple{1, 0, 0}, std::tuple{0, 1, 0}, std::tuple{0, 0, 1}})
        EXPECT_TRUE(runs.Update(runs.Find(slot, list, s.box.get(), ordinal), items, 2, false));
    EXPECT_EQ(runs.Size(), 4u);
    runs.DropUnused();
    EXPECT_EQ(runs.Size(), 4u);  // all asked for this frame

    // Next frame draws only the first: it is kept as merged, the others go with their copies.
    EXPECT_FALSE(runs.Update(runs.Find(0, 0, s.box.get(), 0), items, 2, false));
    runs.DropUnused();
    EXPECT_EQ(runs.Size(), 1u);
    EXPECT_FALSE(watch.expired());
    runs.DropUnused();  // a frame that draws nothing
    EXPECT_EQ(runs.Size(), 0u);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
