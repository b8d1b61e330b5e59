// Which textures a frame shows magnified, so that they are sampled without their mipmaps: a wrong
// yes blurs nothing but shimmers a minified texture, a wrong no costs the trilinear filter.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MagnifiedTextures.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

UiVertex At(glm::vec2 position, glm::vec2 uv) { return UiVertex{position, uv, glm::vec4(1.0f)}; }

// Texels a pixel step crosses are the columns of the texel-per-pixel matrix; the cases with a
// shear tell its columns from its rows, the turned ones its lengths from its components.
TEST(MagnifiedTexturesTest, ATriangleMagnifiesWhenNoPixelStepCrossesMoreThanOneTexel) {
    struct Case {
        const char* what;
        glm::vec2 texels;
        glm::vec2 b, c;      // screen corners; the first is at the origin
        glm::vec2 uvB, uvC;  // the first corner's uv is (0, 0)
        bool magnifies;
    };
    const glm::vec2 square(100, 100);
    const float d = 70.710678f;  // 100 / √2
    for (const Case& k : {
             Case{"one texel a pixel", square, {100, 0}, {0, 100}, {1, 0}, {0, 1}, true},
             Case{"drawn at twice its size", square, {200, 0}, {0, 200}, {1, 0}, {0, 1}, true},
             Case{"drawn at half its size", square, {50, 0}, {0, 50}, {1, 0}, {0, 1}, false},
             Case{"a hundredth too small", square, {99, 0}, {0, 99}, {1, 0}, {0, 1}, false},
             Case{"wide enough but squeezed in height", square, {200, 0}, {0, 50}, {1, 0}, {0, 1}, false},
             Case{"turned 45 degrees at its own size", square, {d, d}, {-d, d}, {1, 0}, {0, 1}, true},
             Case{"turned 45 degrees and a fifth too small", square, {0.8f * d, 0.8f * d}, {-0.8f * d, 0.8f * d}, {1, 0},
                  {0, 1}, false},
             Case{"mirrored at half its size", square, {-50, 0}, {0, 50}, {1, 0}, {0, 1}, false},
             Case{"mirrored at twice its size", square, {-200, 0}, {0, 200}, {1, 0}, {0, 1}, true},
             // A step along x crosses 0.8 texels each way (1.13 in all); one along y, 0.1.
             Case{"sheared: a step along x crosses too much", square, {10, 0}, {0, 40}, {0.08f, 0.08f}, {0, 0.04f}, false},
             // The transposed shear: each step crosses at most 0.81 texels, but its rows are 1.13 long.
             Case{"sheared: each step crosses less than a texel", square, {10, 0}, {0, 10}, {0.08f, 0}, {0.08f, 0.01f}, true},
             Case{"a wide texture at its own size", {200, 50}, {200, 0}, {0, 50}, {1, 0}, {0, 1}, true},
             Case{"a wide texture drawn square", {200, 50}, {100, 0}, {0, 100}, {1, 0}, {0, 1}, false},
             Case{"a triangle that covers no pixel", square, {10, 10}, {20, 20}, {1, 0}, {0, 1}, true},
         }) {
        EXPECT_EQ(TriangleMagnifies(At({0, 0}, {0, 0}), At(k.b, k.uvB), At(k.c, k.uvC), k.texels), k.magnifies) << k.what;
    }
}

std::shared_ptr<Texture> Sized(int width, int height, bool mipmaps = true) {
    auto t = std::make_shared<Texture>();
    t->width = width;
    t->height = height;
    t->mipmaps = mipmaps;
    return t;
}

// A frame of two cameras and screen elements: a texture is magnified only if every draw of it is,
// and a texture without mipmaps is not asked about.
TEST(MagnifiedTexturesTest, ATextureIsMagnifiedOnlyWhenEveryDrawOfItIs) {
    Runtime rt({.screenWidth = 1080, .screenHeight = 1920, .assetRoot = "."});
    auto camera = [](int layer) {
        GameObject* go = GameObject::Create("Camera");
        go->transform().SetLocalPosition(glm::vec3(0, 0, 10));
        Camera* cam = go->AddComponent<Camera>();  // 5.625 by 10 world units seen
        cam->SetCullingMask(1 << layer);
        return cam;
    };
    auto quad = [](glm::vec3 at, glm::vec3 scale, int layer, std::shared_ptr<Texture> texture) {
        GameObject* go = GameObject::Create("Quad");
        go->transform().SetLocalPosition(at);
        go->transform().SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(MeshFactory::Quad());
        auto m = std::make_shared<Material>();
        m->SetMainTexture(std::move(texture));
        r->SetSharedMaterial(m);
        r->layer = layer;
    };
    const glm::vec3 wholeView(6, 11, 1), small(1, 1, 1);
    auto fits = Sized(1080, 1920), tooWide = Sized(1200, 1000), alsoOnAMesh = Sized(512, 512), meshOnly = Sized(64, 64),
         plain = Sized(4096, 4096, false);
    Camera* board = camera(0);
    Camera* background = camera(1);
    quad({0, 0, -5}, wholeView, 1, fits);
    quad({0, 0, -6}, wholeView, 1, tooWide);
    quad({0, 0, -7}, wholeView, 1, alsoOnAMesh);
    quad({1, 1, 0}, small, 0, alsoOnAMesh);
    quad({-1, -1, 0}, small, 0, meshOnly);
    quad({0, 0, -8}, wholeView, 0, plain);
    FrameQueues frame;
    frame.Build({background, board}, 1080, 1920);
    ASSERT_EQ(frame[0].backdrops.size(), 3u);

    // Screen elements in pixels: quads of two triangles.
    UiDrawList ui;
    auto element = [&](const Texture* t, float x, float y, float w, float h) {
        const size_t first = ui.vertices.size();
        for (glm::vec2 p : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 0), glm::vec2(1, 1), glm::vec2(0, 1)})
            ui.vertices.push_back(At({x + p.x * w, y + p.y * h}, p));
        ui.batches.push_back(UiBatch{t, first, 6});
    };
    auto icon = Sized(100, 100), shrunkHalf = Sized(100, 100), twice = Sized(100, 100);
    element(icon.get(), 0, 0, 150, 150);
    element(nullptr, 0, 0, 10, 10);  // plain white
    // One batch, its second triangle minified: the texture's first triangle alone says yes.
    element(shrunkHalf.get(), 0, 0, 200, 200);
    for (size_t k = ui.vertices.size() - 3; k < ui.vertices.size(); ++k) ui.vertices[k].position /= 4.0f;
    element(twice.get(), 300, 300, 60, 60);
    element(twice.get(), 0, 0, 200, 200);

    auto gone = Sized(16, 16);
    MagnifiedTextures seen = {{gone.get(), true}};  // from the frame before
    FindMagnified(frame, ui, 1080, 1920, seen);
    const MagnifiedTextures expected = {
        {fits.get(), true},           // a backdrop no larger than the view
        {tooWide.get(), false},       // a backdrop wider than the view
        {alsoOnAMesh.get(), false},   // a backdrop, but also on a mesh of another camera
        {meshOnly.get(), false},      // meshes keep their mipmaps
        {icon.get(), true},           // an element larger than its texture
        {shrunkHalf.get(), false},    // one of its triangles minified
        {twice.get(), false},         // in two batches, one of them minified
    };
    EXPECT_EQ(seen, expected);
}

}  // namespace
