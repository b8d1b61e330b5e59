// The triangles an image draws: how much of its rect each fill covers, which parts of a 9-sliced
// panel stretch, and where it surely hides what is drawn under it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;

namespace {

// Builds the UI draw list for one image at a time and checks the triangles by measuring them. The
// tests set up an image under a canvas, build a UiDrawList from the runtime, then compare covered
// area, vertex counts and corner positions with values worked out separately. The last test also
// asks the image for its opaque area and holds the answer against the quads really drawn. Area
// sums triangles without regard to winding, so overlapping ones count twice.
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
    // Gives the image a canvas of its own as parent. The objects are created without naming a
    // runtime, so the one meant to hold them must already exist and be current.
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
        // A fill of 0.125 from the left shows the difference: 45 degrees of a 400 by 300 rect
        // sweeps 18750 of 120000 square units, about 0.156. Amounts of 0 and 1 need no sampling.
        if (c.method == Image::FillMethod::Radial360 && c.amount > 0.0f && c.amount < 1.0f) {
            // 200 columns by 100 rows, each cell 2 by 3 units and sampled at its middle, with the
            // rect's centre as the zero point.
            const int steps = 20000;
            int inside = 0;
            for (int i = 0; i < steps; ++i) {
                // Sample the rect on a grid and test the angle of each point from the origin direction.
                const float x = (float(i % 200) + 0.5f) / 200.0f * 400.0f - 200.0f;
                const float y = (float(i / 200) + 0.5f) / 100.0f * 300.0f - 150.0f;
                // Start angles for origins 0 to 3: down, right, up and left, with y growing
                // upward.
                const float start = std::array<float, 4>{-1.5707963f, 0.0f, 1.5707963f, 3.1415927f}[size_t(c.origin)];
                // Turns the angle into the distance swept from the start, positive in the
                // direction of the fill. From origin 2 clockwise, a point straight to the right
                // has (0 - 90) * -1 = 90 degrees, the edge of a 0.25 fill.
                float a = (std::atan2(y, x) - start) * (c.clockwise ? -1.0f : 1.0f);
                // fmod keeps the sign of its first operand, so two full turns are added first to
                // make it positive; the result lies from 0 up to one turn.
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
    // Nine quads of two triangles, three vertices each. Vertices 0 and 2 of a quad are opposite
    // corners, which the size checks below rely on.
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
    // Two borders of 32 need 64 units but have 40, so each shrinks to 20. The middle row and
    // column vanish and four 20 by 20 corners remain. The count also shows that Build starts the
    // list afresh instead of adding to it.
    EXPECT_EQ(list.vertices.size(), 4u * 6u);
}

// A 96-texel panel with a 32-texel border whose corners are rounded off (see-through), as the
// game's panels are.
std::shared_ptr<Sprite> RoundedPanel() {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = Texture::Solid(glm::vec4(1), 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            // Distance past the corner circles' centres at texels 24 and 71, and 0 between them.
            // Texel (0, 0) gives 24 and 24, beyond the radius, so it is cleared; (0, 24) gives 24
            // and 0, just on it, and stays. The cuts thus lie inside the 32-texel border and leave
            // the centre untouched.
            const float dx = std::max(std::max(24.0f - float(x), float(x) - 71.0f), 0.0f);
            const float dy = std::max(std::max(24.0f - float(y), float(y) - 71.0f), 0.0f);
            // Four bytes to a texel, the fourth being alpha.
            if (dx * dx + dy * dy > 24.0f * 24.0f) sprite->texture->pixels[(size_t(y) * 96 + size_t(x)) * 4 + 3] = 0;
        }
    // The pixels were written directly, so the texture has to be told. The see-through texel case
    // below does the same after its own write.
    sprite->texture->Changed();
    sprite->border = glm::vec4(32);
    return sprite;
}

TEST_F(ImageGeometryTest, AnOpaqueAreaIsOnlyWhereNothingUnderneathCanShow) {
    enum Expect { kNone, kWhole, kCentre };
    struct Case {
        const char* what;
        std::function<void(Image&)> set;
        Expect expect;
        int softRows = 0;  // rows of its texture's top border not wholly opaque, over the centre's columns
    };
    const std::vector<Case> cases = {
        {"a plain colour", [](Image&) {}, kWhole},
        {"a colour a little see-through", [](Image& i) { i.SetColor(glm::vec4(1, 1, 1, 0.99f)); }, kNone},
        {"under a half see-through group",
         [](Image& i) { i.gameObject()->transform().Parent()->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f); }, kNone},
        {"an opaque texture", [](Image& i) { i.SetSprite(std::make_shared<Sprite>(Sprite{Texture::Solid(glm::vec4(1), 8)})); }, kWhole},
        {"a rounded panel, sliced", [](Image& i) { i.SetSprite(RoundedPanel()), i.type = Image::Type::Sliced; }, kCentre},
        {"a rounded panel, sliced, its outer row of texels soft (as the game's panels are)",
         [](Image& i) {
             i.SetSprite(RoundedPanel()), i.type = Image::Type::Sliced;
             for (int x = 0; x < 96; ++x) i.sprite->texture->pixels[size_t(x) * 4 + 3] = std::min<uint8_t>(i.sprite->texture->pixels[size_t(x) * 4 + 3], 236);
             i.sprite->texture->Changed();
         },
         kCentre, 1},
        {"a rounded panel stretched whole", [](Image& i) { i.SetSprite(RoundedPanel()); }, kNone},
        {"a rounded panel with a see-through texel just past its centre",
         [](Image& i) {
             i.SetSprite(RoundedPanel()), i.type = Image::Type::Sliced;
             i.sprite->texture->pixels[(size_t(48) * 96 + 31) * 4 + 3] = 254;
             i.sprite->texture->Changed();
         },
         kNone},
        {"a rounded panel whose centre is shrunk to a third",
         [](Image& i) { i.SetSprite(RoundedPanel()), i.type = Image::Type::Sliced, i.Rect()->SetSizeDelta(glm::vec2(74, 74)); }, kNone},
        {"a partly filled colour", [](Image& i) { i.type = Image::Type::Filled, i.SetFillAmount(0.9f); }, kNone},
        {"a colour mirrored", [](Image& i) { i.transform().SetLocalScale(glm::vec3(-1, 1, 1)); }, kWhole},
        {"an opaque texture keeping its aspect",
         [](Image& i) { i.SetSprite(std::make_shared<Sprite>(Sprite{Texture::Solid(glm::vec4(1), 8)})), i.preserveAspect = true; },
         kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime each{RuntimeConfig{.screenWidth = 1080, .screenHeight = 1920, .assetRoot = "."}};
        Image* img = MakeImage(glm::vec2(600, 200));
        c.set(*img);
        UiDrawList list;
        list.Build(each);
        UiRect area;
        const bool opaque = img->OpaqueArea(area);
        ASSERT_EQ(opaque, c.expect != kNone);
        if (!opaque) continue;
        // What it draws: the whole rect, or the stretched centre of the nine quads.
        const size_t first = c.expect == kCentre ? 4 * 6 : 0, count = c.expect == kCentre ? 6 : list.vertices.size();
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (size_t k = first; k < first + count; ++k) lo = glm::min(lo, list.vertices[k].position), hi = glm::max(hi, list.vertices[k].position);
        EXPECT_NEAR(area.min.x, lo.x, 1e-3f);
        EXPECT_NEAR(area.min.y, lo.y, 1e-3f);
        EXPECT_NEAR(area.max.x, hi.x, 1e-3f);
        EXPECT_NEAR(area.max.y, hi.y, 1e-3f);
        // A sliced one also has its straight edges between the corners: up and down over the centre's
        // columns, across over its rows, each two texels short of the first see-through one.
        ASSERT_EQ(list.opaqueAreas.size(), c.expect == kCentre ? 3u : 1u);
        EXPECT_EQ(list.opaqueAreas[0].min, area.min);
        if (c.expect != kCentre) continue;
        glm::vec2 rlo(1e9f), rhi(-1e9f);
        for (const UiVertex& v : list.vertices) rlo = glm::min(rlo, v.position), rhi = glm::max(rhi, v.position);
        const float inset = float(c.softRows + 2);
        const UiRect& upDown = list.opaqueAreas[1];
        const UiRect& across = list.opaqueAreas[2];
        EXPECT_NEAR(upDown.min.x, area.min.x, 1e-3f);
        EXPECT_NEAR(upDown.max.x, area.max.x, 1e-3f);
        EXPECT_NEAR(upDown.min.y, rlo.y + inset, 1e-3f);
        EXPECT_NEAR(upDown.max.y, rhi.y - inset, 1e-3f);
        EXPECT_NEAR(across.min.x, rlo.x + 2.0f, 1e-3f);
        EXPECT_NEAR(across.max.x, rhi.x - 2.0f, 1e-3f);
        EXPECT_NEAR(across.min.y, area.min.y, 1e-3f);
        EXPECT_NEAR(across.max.y, area.max.y, 1e-3f);
    }
}

}  // namespace

namespace {

// What lies wholly under an opaque element drawn after it is not drawn, so its changes change no
// picture; what reaches out from under it, or lies on top of it, is drawn as before.
TEST_F(ImageGeometryTest, ElementsWhollyUnderAnOpaquePanelAreLeftOut) {
    Image* under = MakeImage(glm::vec2(100, 100));
    Image* reachingOut = MakeImage(glm::vec2(100, 100));
    reachingOut->Rect()->SetAnchoredPosition(glm::vec2(280, 0));
    Image* panel = MakeImage(glm::vec2(600, 600));
    Image* onTop = MakeImage(glm::vec2(50, 50));
    UiDrawList list;
    list.Build(rt);
    EXPECT_TRUE(under->CoveredOnScreen());
    EXPECT_FALSE(reachingOut->CoveredOnScreen());
    EXPECT_FALSE(panel->CoveredOnScreen());
    EXPECT_FALSE(onTop->CoveredOnScreen());
    EXPECT_EQ(list.vertices.size(), 3u * 6u);
    EXPECT_NEAR(Area(list), 100.0f * 100.0f + 600.0f * 600.0f + 50.0f * 50.0f, 0.5f);
    // A see-through panel hides nothing; once moved out from under, it is drawn again.
    panel->SetColor(glm::vec4(1, 1, 1, 0.9f));
    list.Build(rt);
    EXPECT_FALSE(under->CoveredOnScreen());
    EXPECT_EQ(list.vertices.size(), 4u * 6u);
    panel->SetColor(glm::vec4(1));
    under->Rect()->SetAnchoredPosition(glm::vec2(0, 400));
    list.Build(rt);
    EXPECT_FALSE(under->CoveredOnScreen());
    EXPECT_EQ(list.vertices.size(), 4u * 6u);
}

}  // namespace
