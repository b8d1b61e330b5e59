// The multisampled rectangle of a frame: the cameras' detail areas joined and turned into pixels.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameQueues.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

// Checks how the part of a view that holds detail becomes the rectangle of pixels to multisample.
// The first test hands areas straight to AreaInPixels, in view coordinates from -1 to 1, as left,
// bottom, right, top. The second builds a scene of three cameras with a layer each, lets one
// FrameQueues object build frames from different sets of them, and compares the joined area, its
// pixels and the backdrops each camera kept apart.
TEST(FrameQueuesTest, AreasBecomeTheirPixelsAPixelWiderEachWayAndCutToTheTarget) {
    struct Case {
        const char* what;
        glm::vec4 area;
        glm::ivec4 pixels;
    };
    const glm::ivec4 none(0);
    for (const Case& c : {
             Case{"the whole view", {-1, -1, 1, 1}, {0, 0, 1080, 1920}},
             Case{"no area", kNoArea, none},
             Case{"an area with no width", {0.5f, -0.5f, 0.5f, 0.5f}, none},
             Case{"the middle half each way", {-0.5f, -0.5f, 0.5f, 0.5f}, {269, 479, 811, 1441}},
             Case{"the upper right quarter", {0, 0, 1, 1}, {539, 959, 1080, 1920}},
             Case{"the lower left corner", {-1, -1, -0.5f, -0.5f}, {0, 0, 271, 481}},
             Case{"a sliver inside one pixel", {0.0001f, 0.0001f, 0.0002f, 0.0002f}, {539, 959, 542, 962}},
             Case{"more than the view", {-3, -2, 2, 3}, {0, 0, 1080, 1920}},
         }) {
        EXPECT_EQ(AreaInPixels(c.area, 1080, 1920), c.pixels) << c.what;
    }
}

// Two cameras, each seeing its own layer: the rectangle holds both cameras' meshes and nothing
// else; a camera that sees only a backdrop adds nothing to it.
TEST(FrameQueuesTest, MultisamplesTheCamerasDetailAreasTogether) {
    Runtime rt({.screenWidth = 1080, .screenHeight = 1920, .assetRoot = "."});
    // Each camera sees 5.625 by 10 world units around its axis.
    auto camera = [](const char* name, int layer) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetLocalPosition(glm::vec3(0, 0, 10));
        Camera* cam = go->AddComponent<Camera>();
        // One bit per layer, so it has to match the layer number the quads get below: layer 1
        // becomes mask 2.
        cam->SetCullingMask(1 << layer);
        return cam;
    };
    auto quad = [](glm::vec3 at, glm::vec3 scale, int layer) {
        GameObject* go = GameObject::Create("Quad");
        go->transform().SetLocalPosition(at);
        go->transform().SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(MeshFactory::Quad());
        r->OwnMaterial();
        r->layer = layer;
    };
    Camera* board = camera("Board", 0);
    Camera* effects = camera("Effects", 1);
    Camera* background = camera("Background", 2);
    // Half the view is 2.8125 by 5 units. This quad is centred at 0.703125 and 1.40625 wide, so it
    // runs from 0 to 1.40625, and 1.40625 / 2.8125 is 0.5.
    quad({0.703125f, 1.25f, 0}, {1.40625f, 2.5f, 1}, 0);     // (0, 0) to (0.5, 0.5) of the view
    quad({-0.703125f, -1.25f, 0}, {1.40625f, 2.5f, 1}, 1);   // (-0.5, -0.5) to (0, 0)
    quad({0, 0, -5}, {6, 11, 1}, 2);                         // a backdrop

    // One object serves all the cases, so anything Build kept from the frame before would show:
    // the last two expect no area after cases that had one.
    FrameQueues frame;
    struct Case {
        const char* what;
        std::vector<Camera*> cameras;
        glm::vec4 detail;
        glm::ivec4 pixels;
    };
    for (const Case& c : {
             // 0.5 lies at (0.5 + 1) / 2 * 1080 = 810 pixels across, 811 with the extra pixel; 0
             // lies at 540 and becomes 539.
             Case{"the board alone", {board}, {0, 0, 0.5f, 0.5f}, {539, 959, 811, 1441}},
             Case{"board and effects", {board, effects}, {-0.5f, -0.5f, 0.5f, 0.5f}, {269, 479, 811, 1441}},
             Case{"all three", {background, board, effects}, {-0.5f, -0.5f, 0.5f, 0.5f}, {269, 479, 811, 1441}},
             Case{"the backdrop alone", {background}, kNoArea, glm::ivec4(0)},
             Case{"no camera", {}, kNoArea, glm::ivec4(0)},
         }) {
        SCOPED_TRACE(c.what);
        frame.Build(c.cameras, 1080, 1920);
        // Fatal, because the last loop indexes the frame by camera.
        ASSERT_EQ(frame.Count(), c.cameras.size());
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(frame.detail[k], c.detail[k], 1e-4f) << "side " << k;
        EXPECT_EQ(frame.multisampled, c.pixels);
        for (size_t i = 0; i < c.cameras.size(); ++i)
            EXPECT_EQ(frame[i].backdrops.size(), c.cameras[i] == background ? 1u : 0u) << "camera " << i;
    }
}

}  // namespace
