// The triangles an image draws: how much of its rect each fill covers, and which parts of a
// 9-sliced panel stretch.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;

namespace {

float Area(const UiDrawList& list) {
    float a = 0;
    for (size_t i = 0; i + 2 < list.vertices.size(); i += 3) {
        const glm::vec2 p = list.vertices[i].position, q = list.vertices[i + 1].position, r = list.vertices[i + 2].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

class ImageGeometryTest : public ::testing::Test {
protected:
    Runtime rt{RuntimeConfig{.screenWidth = 1080, .screenHeight = 1920, .assetRoot = "."}};
    Image* MakeImage(glm::vec2 size) {
        GameObject* canvas = GameObject::Create("UI");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* go = GameObject::Create("img", canvas);
        go->AddComponent<RectTransform>()->SetSizeDelta(size);
        return go->AddComponent<Image>();
    }
};

TEST_F(ImageGeometryTest, FillsCoverTheirShare) {
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
    };
    const std::vector<Case> cases = {
        {Image::FillMethod::Horizontal, 0, true, 0.3f}, {Image::FillMethod::Horizontal, 1, true, 0.8f},
        {Image::FillMethod::Vertical, 0, true, 0.5f},   {Image::FillMethod::Radial360, 2, true, 0.25f},
        {Image::FillMethod::Radial360, 0, false, 0.6f}, {Image::FillMethod::Radial360, 3, true, 0.125f},
        {Image::FillMethod::Radial360, 1, true, 0.99f}, {Image::FillMethod::Radial360, 2, true, 0.0f},
    };
    Image* img = MakeImage(glm::vec2(400, 300));
    img->type = Image::Type::Filled;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.method)) + " origin " + std::to_string(c.origin) + " amount " + std::to_string(c.amount));
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->SetFillAmount(c.amount);
        UiDrawList list;
        list.Build(rt);
        // Radial fills of a non-square rect cover their share of the angle, not of the area, except at
        // the quarter marks; compare with the exact area swept, worked out here independently.
        float want = c.amount;
        if (c.method == Image::FillMethod::Radial360 && c.amount > 0.0f && c.amount < 1.0f) {
            const int steps = 20000;
            int inside = 0;
            for (int i = 0; i < steps; ++i) {
                // Sample the rect on a grid and test the angle of each point from the origin direction.
                const float x = (float(i % 200) + 0.5f) / 200.0f * 400.0f - 200.0f;
                const float y = (float(i / 200) + 0.5f) / 100.0f * 300.0f - 150.0f;
                const float start = std::array<float, 4>{-1.5707963f, 0.0f, 1.5707963f, 3.1415927f}[size_t(c.origin)];
                float a = (std::atan2(y, x) - start) * (c.clockwise ? -1.0f : 1.0f);
                a = std::fmod(a + 12.566371f, 6.2831853f);
                if (a <= c.amount * 6.2831853f) ++inside;
            }
            want = float(inside) / float(steps);
        }
        EXPECT_NEAR(Area(list) / (400.0f * 300.0f), want, 0.01f);
    }
}

TEST_F(ImageGeometryTest, SlicedPanelKeepsItsBorders) {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = Texture::Solid(glm::vec4(1), 96);
    sprite->border = glm::vec4(32);
    Image* img = MakeImage(glm::vec2(600, 200));
    img->SetSprite(sprite);
    img->type = Image::Type::Sliced;
    UiDrawList list;
    list.Build(rt);
    ASSERT_EQ(list.vertices.size(), 9u * 6u);
    // The bottom-left corner quad: 32 units each way, the whole corner of the sprite.
    const UiVertex& a = list.vertices[0];
    const UiVertex& c = list.vertices[2];
    EXPECT_FLOAT_EQ(c.position.x - a.position.x, 32.0f);
    EXPECT_FLOAT_EQ(c.position.y - a.position.y, 32.0f);
    EXPECT_FLOAT_EQ(c.uv.x, 32.0f / 96.0f);
    // Too small for its borders: they shrink to fit instead of overlapping, and no centre is left.
    img->Rect()->SetSizeDelta(glm::vec2(40, 40));
    list.Build(rt);
    EXPECT_NEAR(Area(list), 40.0f * 40.0f, 0.01f);
    EXPECT_EQ(list.vertices.size(), 4u * 6u);
}

}  // namespace
