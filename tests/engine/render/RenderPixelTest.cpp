// Real frames under a virtual display: a board's nuts show their colours, the background its texture,
// effects light up, screenshots hold the frame, and screen elements draw where and how they should.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <stb_image.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/SourceDir.h"

using namespace engine;

namespace {

// Channels run from 0 to 1, the scale of the colours given to materials, so a pixel read back can
// be compared with them directly.
struct Rgb {
    float r, g, b;
};

// Hue in degrees from 0 up to 360, found from which channel is largest and how the other two
// differ. For {0.20, 0.35, 0.95} blue is largest and d is 0.75, so h is (0.20 - 0.35) / 0.75 + 4 =
// 3.8, which gives 228.
float Hue(Rgb c) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    const float d = mx - mn;
    // A grey has no hue and d would be the divisor below, so it is given 0, the same value as pure
    // red.
    if (d < 1e-5f) return 0.0f;
    float h;
    // fmod keeps the sign, so a red leaning to blue comes out negative: {0.9, 0.15, 0.3} gives
    // -0.2, or -12 degrees, and the last line turns that into 348.
    if (mx == c.r) h = std::fmod((c.g - c.b) / d, 6.0f);
    else if (mx == c.g) h = (c.b - c.r) / d + 2.0f;
    else h = (c.r - c.g) / d + 4.0f;
    h *= 60.0f;
    return h < 0 ? h + 360.0f : h;
}

// Hue is a circle, so the shorter way round counts: 350 and 10 differ by 340 as numbers, but by 20
// here.
float HueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}

// A picture read back from a PNG, top row first.
struct Picture {
    int w = 0, h = 0;
    // Four bytes per pixel, RGBA, with no padding between rows.
    std::vector<uint8_t> px;
    bool Load(const std::string& path) {
        // n receives the channel count of the file itself. The last argument asks for four
        // channels whatever that is, so the indexing in At holds for files without alpha too.
        int n = 0;
        unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!data) return false;
        // The pixels are copied out before stb's buffer is freed, so the Picture owns its data and
        // can be returned by value.
        px.assign(data, data + size_t(w) * size_t(h) * 4);
        stbi_image_free(data);
        return true;
    }
    // At a screen point (pixels from the bottom left).
    Rgb At(glm::vec2 screen) const {
        // Screen points count up from the bottom while rows are stored from the top, so y is
        // flipped: in a picture 960 high, y 0 reads row 959. Points outside read the nearest edge
        // pixel. The picture must have been loaded, since an empty one has no valid range to clamp
        // to.
        const int x = std::clamp(int(screen.x), 0, w - 1), y = std::clamp(h - 1 - int(screen.y), 0, h - 1);
        const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
};

// Gives each test a new runtime and a hidden window of the same 540 by 960 size. Tests rely on
// that match: a point from WorldToScreenPoint is used directly as a pixel of the screenshot.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt_ = std::make_unique<Runtime>(RuntimeConfig{.screenWidth = 540, .screenHeight = 960, .assetRoot = AssetRoot()});
        SdlOptions o;
        o.width = 540;
        o.height = 960;
        o.hidden = true;
        o.vsync = false;
        backend_ = SdlBackend::Create(*rt_, o);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // backend_ without checking it for null.
        ASSERT_NE(backend_, nullptr) << "no window under this display";
    }
    void TearDown() override {
        // The backend was created on the runtime, so it goes first. The declaration order of the
        // two members gives the same order when they are destroyed.
        backend_.reset();
        rt_.reset();
    }
    static std::string AssetRoot() { return testsupport::AssetRoot(); }
    // Writes the current picture to the temporary directory and returns its path. A failed write
    // is recorded but does not stop the test here, because ASSERT cannot be used in a function
    // that returns a value; the caller asserts on loading the file where it matters.
    std::string Shot(const std::string& name) {
        const auto path = (std::filesystem::temp_directory_path() / name).string();
        EXPECT_TRUE(backend_->Screenshot(path));
        return path;
    }
    // The view is 10 world units high, twice the orthographic size, so one unit is 96 pixels in
    // the 960 high window and the width is 5.625 units. The camera sits at z 10, which puts the
    // plane z = 0 at a depth of 10.
    Camera* MakeCamera(glm::vec4 background = {0, 0, 0, 1}) {
        GameObject* go = GameObject::Create("Camera");
        go->transform().SetLocalPosition(glm::vec3(0, 0, 10));
        Camera* cam = go->AddComponent<Camera>();
        cam->SetOrthographicSize(5.0f);
        cam->SetBackgroundColor(background);
        return cam;
    }
    std::unique_ptr<Runtime> rt_;
    std::unique_ptr<SdlBackend> backend_;
};

// Nuts are compared by hue and not by channel, because the light changes how bright a face is. The
// unlit background can be compared channel by channel.
TEST_F(WindowTest, BoardNutsShowTheirColoursOverTheThemeBackground) {
    Camera* cam = MakeCamera();
    GameObject* light = GameObject::Create("Light");
    light->transform().SetLocalEulerAngles(glm::vec3(-35, -25, 0));
    light->AddComponent<Light>();

    // The theme picture: a texture with a clear pattern, so a wrong mapping shows.
    auto theme = std::make_shared<Texture>();
    theme->width = theme->height = 64;
    theme->pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &theme->pixels[size_t(y * 64 + x) * 4];
            // Red rises with x from 40 to 166 and green with y from 60 to 123, so each texel has a
            // colour of its own and a flipped, swapped or shifted mapping gives different values.
            p[0] = uint8_t(40 + x * 2), p[1] = uint8_t(60 + y), p[2] = 150, p[3] = 255;
        }
    GameObject* bg = GameObject::Create("Background");
    // Behind the nuts and sticks at z 0, and 30 units from the camera, the depth passed to
    // ScreenToWorldPoint further down.
    bg->transform().SetLocalPosition(glm::vec3(0, 0, -20));
    // Scaling the quad to exactly the visible area, 5.625 by 10, lets the check turn a world
    // position into a texture coordinate by dividing by these same two numbers.
    const float viewH = 10.0f, viewW = viewH * cam->Aspect();
    bg->transform().SetLocalScale(glm::vec3(viewW, viewH, 1));
    auto* bgr = bg->AddComponent<MeshRenderer>();
    bgr->SetMesh(MeshFactory::Quad());
    bgr->OwnMaterial().SetMainTexture(theme);
    // Lighting would shade the texture and its pixels could no longer be compared with Sample.
    bgr->OwnMaterial().lit = false;

    struct NutCase {
        glm::vec4 color;
        glm::vec3 position;
    };
    // Two nuts on each of three sticks, 0.4 apart in height; the nut mesh is 0.36 high, so
    // neighbours do not overlap. The closest two hues, blue at 228 and cyan at 180 degrees, are 48
    // apart, far more than the tolerance of 12 used below.
    const std::vector<NutCase> nuts = {
        {{0.90f, 0.15f, 0.15f, 1}, {-1.8f, -2.0f, 0}}, {{0.15f, 0.75f, 0.20f, 1}, {-1.8f, -1.6f, 0}},
        {{0.20f, 0.35f, 0.95f, 1}, {0.0f, -2.0f, 0}},  {{0.95f, 0.80f, 0.10f, 1}, {0.0f, -1.6f, 0}},
        {{0.70f, 0.20f, 0.85f, 1}, {1.8f, -2.0f, 0}},  {{0.10f, 0.80f, 0.80f, 1}, {1.8f, -1.6f, 0}},
    };
    auto nutMesh = MeshFactory::Cylinder(0.55f, 0.36f, 24, 0.22f);
    auto stickMesh = MeshFactory::Cylinder(0.18f, 3.0f, 16);
    auto stickMat = std::make_shared<Material>();
    stickMat->SetColor(glm::vec4(0.6f, 0.6f, 0.62f, 1));
    for (float x : {-1.8f, 0.0f, 1.8f}) {
        GameObject* s = GameObject::Create("Stick");
        s->transform().SetLocalPosition(glm::vec3(x, -2.2f, 0));
        auto* r = s->AddComponent<MeshRenderer>();
        r->SetMesh(stickMesh);
        r->SetSharedMaterial(stickMat);
    }
    std::vector<std::shared_ptr<Material>> mats;
    for (const NutCase& n : nuts) {
        GameObject* go = GameObject::Create("Nut");
        go->transform().SetLocalPosition(n.position);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(nutMesh);
        auto m = std::make_shared<Material>();
        m->SetColor(n.color);
        // The emission is a tenth of the nut's own colour, so its channels keep the same ratio and
        // it adds light without pulling the hue away.
        m->SetColor(Material::kEmission, n.color * 0.1f);
        r->SetSharedMaterial(m);
        mats.push_back(m);
    }
    rt_->StepFrames(1);
    Picture pic;
    ASSERT_TRUE(pic.Load(Shot("spindle_board.png")));
    ASSERT_EQ(pic.w, 540);
    ASSERT_EQ(pic.h, 960);

    for (size_t i = 0; i < nuts.size(); ++i) {
        SCOPED_TRACE("nut " + std::to_string(i));
        // Half the mesh height of 0.36 above the nut's position, so the sample lands mid-height on
        // the nut and not on its lower edge.
        const glm::vec3 centre = nuts[i].position + glm::vec3(0, 0.18f, 0);
        const Rgb seen = pic.At(glm::vec2(cam->WorldToScreenPoint(centre)));
        const Rgb want{nuts[i].color.r, nuts[i].color.g, nuts[i].color.b};
        EXPECT_LT(HueDistance(Hue(seen), Hue(want)), 12.0f) << seen.r << "," << seen.g << "," << seen.b;
    }
    // Background pixels carry the theme texture's colour at the matching place of the picture.
    for (glm::vec2 screen : {glm::vec2(30, 30), glm::vec2(500, 900), glm::vec2(270, 700)}) {
        // Takes the pixel back to the background plane, 30 units away, and from there to a texture
        // coordinate. For (270, 700) the world point is about (0, 2.29), which gives a uv of about
        // (0.5, 0.73).
        const glm::vec3 world = cam->ScreenToWorldPoint(glm::vec3(screen, 30.0f));
        const glm::vec2 uv(world.x / viewW + 0.5f, world.y / viewH + 0.5f);
        const glm::vec4 want = theme->Sample(uv);
        const Rgb seen = pic.At(screen);
        // 0.04 is about 10 of 255 levels, room for filtering and rounding. An upside-down picture
        // would still fail: at (30, 30) green would be off by about 60 levels.
        EXPECT_NEAR(seen.r, want.r, 0.04f);
        EXPECT_NEAR(seen.g, want.g, 0.04f);
        EXPECT_NEAR(seen.b, want.b, 0.04f);
    }
}

// Multisampling smooths the scene's edges (only the rectangle around the meshes is multisampled:
// the clear colour around it must still be there).
TEST_F(WindowTest, SceneEdgesAreSmoothedAndTheClearColourSurroundsThem) {
    MakeCamera({0.0f, 0.0f, 0.5f, 1});
    if (backend_->Renderer().Samples() < 2) GTEST_SKIP() << "this context has no multisampling";
    GameObject* card = GameObject::Create("Card");
    // Turned so that no edge follows the pixel grid. An upright edge could fall exactly between
    // two pixels and leave no blended ones to count, even with multisampling on.
    card->transform().SetLocalEulerAngles(glm::vec3(0, 0, 20));
    card->transform().SetLocalScale(glm::vec3(2.0f));
    auto* r = card->AddComponent<MeshRenderer>();
    r->SetMesh(MeshFactory::Quad());
    r->OwnMaterial().SetColor(glm::vec4(1, 0, 0, 1));
    r->OwnMaterial().lit = false;
    rt_->StepFrames(1);
    Picture pic;
    ASSERT_TRUE(pic.Load(Shot("spindle_edges.png")));
    int partial = 0, red = 0;
    // A block of 240 by 200 pixels around the middle of the view, where the card lies with sides
    // of 192 pixels. Red is 1 on the card and 0 in the clear colour, so a value well between the
    // two is a pixel the edge covers partly.
    for (int y = 380; y < 580; ++y)
        for (int x = 150; x < 390; ++x) {
            const Rgb p = pic.At(glm::vec2(x, y));
            if (p.r > 0.95f) ++red;
            else if (p.r > 0.15f && p.r < 0.85f) ++partial;
        }
    EXPECT_GT(red, 10000);
    EXPECT_GT(partial, 100) << "the card's edges are not smoothed";
    // All three points lie outside the turned card, which reaches about 123 pixels from the middle
    // in each direction.
    for (glm::vec2 corner : {glm::vec2(5, 5), glm::vec2(535, 955), glm::vec2(270, 900)}) {
        const Rgb p = pic.At(corner);
        EXPECT_NEAR(p.b, 0.5f, 0.02f);
        EXPECT_LT(p.r + p.g, 0.02f);
    }
}

// The browser draws the scene's detail on a target of its own, drawn into place afterwards; the
// desktop resolves it straight into the window. Both must give the same picture wherever the
// detail lies, as the target grows and shrinks with it.
TEST_F(WindowTest, TheDetailDrawnOnATargetOfItsOwnIsTheSamePicture) {
    MakeCamera({0.1f, 0.2f, 0.5f, 1});
    if (backend_->Renderer().Samples() < 2) GTEST_SKIP() << "this context has no multisampling";
    GameObject* light = GameObject::Create("Light");
    light->transform().SetLocalEulerAngles(glm::vec3(-35, -25, 0));
    light->AddComponent<Light>();
    GameObject* card = GameObject::Create("Card");
    auto* r = card->AddComponent<MeshRenderer>();
    r->SetMesh(MeshFactory::Quad());
    r->OwnMaterial().SetColor(glm::vec4(1, 0.2f, 0, 1));
    r->OwnMaterial().lit = false;
    GameObject* box = GameObject::Create("Box");
    auto* b = box->AddComponent<MeshRenderer>();
    b->SetMesh(MeshFactory::Box(glm::vec3(1.0f)));
    b->OwnMaterial().SetColor(glm::vec4(0.9f, 0.9f, 0.2f, 1));
    box->transform().SetLocalEulerAngles(glm::vec3(30, 40, 0));
    // Draws the same scene through a newly made backend, with the detail either on its own target
    // or not. The runtime and its objects stay, so the two pictures of a layout differ in nothing
    // but that option. The old backend is released before the new one is created.
    auto shoot = [&](bool ownTarget, const std::string& name) {
        backend_.reset();
        SdlOptions o;
        o.width = 540;
        o.height = 960;
        o.hidden = true;
        o.vsync = false;
        o.detailOnItsOwn = ownTarget;
        backend_ = SdlBackend::Create(*rt_, o);
        EXPECT_NE(backend_, nullptr);
        Picture pic;
        // The lambda returns a value, so it cannot ASSERT. Without a window it hands back an empty
        // picture, and the caller's checks on px stop the test.
        if (!backend_) return pic;
        // Nothing in the scene changes between the two shots of a layout, so the change is
        // announced by hand before the new backend's frame.
        rt_->MarkChanged();
        rt_->StepFrames(1);
        EXPECT_TRUE(pic.Load(Shot(name)));
        return pic;
    };
    struct Layout {
        glm::vec3 card, box;
        float cardScale, cardTurn;
    };
    // A small detail off the centre, one much larger (the target grows), a small one again at
    // the other corner (it shrinks), and one that reaches the window's edge.
    const std::vector<Layout> layouts = {{{-1.5f, 2.0f, 0}, {-0.5f, 2.5f, 0}, 0.6f, 20},
                                         {{0.3f, -1.0f, 0}, {1.5f, 3.0f, 0}, 4.0f, 35},
                                         {{1.6f, -3.8f, 0}, {2.0f, -3.0f, 0}, 0.4f, 10},
                                         {{-2.6f, 0.0f, 0}, {2.8f, 4.8f, 0}, 1.5f, 50}};
    for (size_t i = 0; i < layouts.size(); ++i) {
        SCOPED_TRACE("layout " + std::to_string(i));
        const Layout& l = layouts[i];
        card->transform().SetLocalPosition(l.card);
        card->transform().SetLocalScale(glm::vec3(l.cardScale));
        card->transform().SetLocalEulerAngles(glm::vec3(0, 0, l.cardTurn));
        box->transform().SetLocalPosition(l.box);
        const Picture window = shoot(false, "spindle_detail_window.png");
        const Picture own = shoot(true, "spindle_detail_own.png");
        ASSERT_EQ(window.px.size(), own.px.size());
        ASSERT_FALSE(window.px.empty());
        // Resolves may round an edge pixel's average differently: one level either way.
        int differ = 0, scene = 0;
        // Steps from pixel to pixel and takes the largest difference among red, green and blue;
        // alpha is left out.
        for (size_t k = 0; k < window.px.size(); k += 4) {
            int most = 0;
            for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int(window.px[k + c]) - int(own.px[k + c])));
            if (most > 1) ++differ;
            if (window.px[k] > 60) ++scene;  // the clear colour's red is 26
        }
        EXPECT_EQ(differ, 0);
        // Guards against two empty pictures agreeing. Even the smallest card, 0.4 units or about
        // 38 pixels a side, has an area of some 1470 pixels.
        EXPECT_GT(scene, 1000) << "the layout shows too little of the scene to compare";
    }
}

// Measures the same patch before, during and after the effect, so the check does not depend on the
// absolute brightness of the particles.
TEST_F(WindowTest, FinishedStickEffectLightsTheStick) {
    Camera* cam = MakeCamera({0.05f, 0.05f, 0.08f, 1});
    GameObject* fx = GameObject::Create("DoneEffect");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->burst = 200;
    // A low speed and no gravity keep the particles around the origin, the place brightness
    // samples.
    ps->speed = 0.3f;
    ps->gravity = glm::vec3(0);
    ps->size = 0.4f;
    ps->lifetime = 2.0f;
    ps->startColor = glm::vec4(1.0f, 0.9f, 0.3f, 1.0f);
    ps->shapeScale = glm::vec3(1, 3, 1);
    // Adds up the three channels at 11 by 11 points, 4 pixels apart, around the origin's place on
    // the screen. The bare background gives about 0.18 a point, or 21.8 in all, so the lit stick
    // has to exceed about 75 below.
    auto brightness = [&](const std::string& name) {
        Picture pic;
        EXPECT_TRUE(pic.Load(Shot(name)));
        const glm::vec2 c(cam->WorldToScreenPoint(glm::vec3(0)));
        float sum = 0;
        for (int dy = -20; dy <= 20; dy += 4)
            for (int dx = -20; dx <= 20; dx += 4) {
                const Rgb p = pic.At(c + glm::vec2(dx, dy));
                sum += p.r + p.g + p.b;
            }
        return sum;
    };
    rt_->StepFrames(1);
    const float before = brightness("spindle_fx_off.png");
    ps->Play();
    rt_->StepFrames(2);
    EXPECT_GT(brightness("spindle_fx_on.png"), before * 3.0f + 10.0f);
    // The sum must be back at the background level after one frame, so particles still within
    // their lifetime have to vanish too, not just stop being emitted.
    ps->Stop(true);
    rt_->StepFrames(1);
    EXPECT_NEAR(brightness("spindle_fx_stopped.png"), before, 1.0f);
}

// Screen elements over an empty camera.
class ScreenPixelTest : public WindowTest {
protected:
    Canvas* MakeCanvas(int order) {
        GameObject* go = GameObject::Create("Canvas" + std::to_string(order));
        go->AddComponent<RectTransform>();
        Canvas* c = go->AddComponent<Canvas>();
        c->SetSortingOrder(order);
        return c;
    }
    // Position and size are in canvas units, not pixels. Tests that read pixels ask the
    // RectTransform for its ScreenRect.
    GameObject* Element(Canvas* canvas, const std::string& name, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = GameObject::Create(name, canvas->gameObject());
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchoredPosition(pos);
        r->SetSizeDelta(size);
        return go;
    }
    // How many pixels inside the screen rect are within tolerance of the colour.
    static int CountColour(const Picture& pic, const UiRect& r, Rgb c, float tol = 0.12f) {
        int n = 0;
        for (int y = int(r.min.y) + 1; y < int(r.max.y) - 1; ++y)
            for (int x = int(r.min.x) + 1; x < int(r.max.x) - 1; ++x) {
                const Rgb p = pic.At(glm::vec2(x, y));
                if (std::fabs(p.r - c.r) < tol && std::fabs(p.g - c.g) < tol && std::fabs(p.b - c.b) < tol) ++n;
            }
        return n;
    }
};

TEST_F(ScreenPixelTest, TextLabelDrawsItsColourInsideItsRect) {
    MakeCamera();
    Canvas* canvas = MakeCanvas(0);
    GameObject* go = Element(canvas, "tLevel", {0, 300}, {800, 200});
    auto* text = go->AddComponent<Text>();
    text->SetText("Level 12");
    text->SetFontSize(120);
    text->SetColor(glm::vec4(1.0f, 0.85f, 0.1f, 1.0f));
    text->effect = Text::Effect::Outline;
    text->effectColor = glm::vec4(0, 0, 0, 1);
    rt_->StepFrames(1);
    Picture pic;
    ASSERT_TRUE(pic.Load(Shot("spindle_text.png")));
    const UiRect rect = go->GetComponent<RectTransform>()->ScreenRect();
    const Rgb yellow{1.0f, 0.85f, 0.1f};
    const int inside = CountColour(pic, rect, yellow);
    // Glyph strokes at 120 units cover a good share of the rect, and nothing of that colour is drawn
    // anywhere else on the screen.
    EXPECT_GT(inside, int(rect.Size().x * rect.Size().y * 0.05f));
    // The label's rect lies within the screen, so this count includes the first one and equality
    // means no match outside. The first count leaves out the rect's border, so glyph pixels
    // touching that border would break the equality as well.
    const int everywhere = CountColour(pic, UiRect{{0, 0}, {540, 960}}, yellow);
    EXPECT_EQ(everywhere, inside);
}

TEST_F(ScreenPixelTest, RadialFillCoversItsShareOfTheImage) {
    MakeCamera();
    Canvas* canvas = MakeCanvas(0);
    struct Case {
        float fill;
        int origin;
    };
    // Each case starts from another origin. The origin decides where the fill lies but not how
    // much is filled, so the expected share is the fill amount alone.
    const std::vector<Case> cases = {{0.25f, 2}, {0.5f, 0}, {0.75f, 1}, {0.1f, 3}};
    std::vector<Image*> images;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Two columns and two rows, so the images do not overlap: i % 2 picks the column and the
        // integer division i / 2 the row. Case 3 lands at (250, 300).
        GameObject* go = Element(canvas, "fill" + std::to_string(i), {-250.0f + 500.0f * float(i % 2), -300.0f + 600.0f * float(i / 2)}, {400, 300});
        auto* img = go->AddComponent<Image>();
        img->type = Image::Type::Filled;
        img->fillMethod = Image::FillMethod::Radial360;
        img->fillOrigin = cases[i].origin;
        img->SetFillAmount(cases[i].fill);
        img->SetColor(glm::vec4(1, 1, 1, 1));
        images.push_back(img);
    }
    rt_->StepFrames(1);
    Picture pic;
    ASSERT_TRUE(pic.Load(Shot("spindle_fill.png")));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("fill " + std::to_string(cases[i].fill));
        const UiRect r = images[i]->Rect()->ScreenRect();
        const int white = CountColour(pic, r, {1, 1, 1}, 0.3f);
        // Two less in each direction, to match the border CountColour leaves out; otherwise a full
        // image would measure below 1.
        const float area = (r.Size().x - 2) * (r.Size().y - 2);
        EXPECT_NEAR(float(white) / area, cases[i].fill, 0.03f);
    }
}

// Textures every draw shows magnified are sampled without their mipmaps. One drawn smaller than
// itself must still be averaged, also when the same texture is drawn larger in the same frame.
TEST_F(ScreenPixelTest, ATextureDrawnSmallerThanItselfIsAveragedEvenWhereItIsAlsoDrawnLarger) {
    MakeCamera();
    Canvas* canvas = MakeCanvas(0);
    // Columns of single black and white texels: shrunk by an uneven factor without mipmaps, a
    // pixel lands on black, white or a mix; with them, on the grey of the smaller levels.
    auto stripes = std::make_shared<Texture>();
    stripes->width = stripes->height = 64;
    stripes->pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 4; ++c) stripes->pixels[(size_t(y) * 64 + size_t(x)) * 4 + size_t(c)] = c == 3 || x % 2 ? 255 : 0;
    // Both images share this one sprite and so the same texture, which puts a shrinking and an
    // enlarging use of it into one frame.
    auto sprite = std::make_shared<Sprite>(Sprite{stripes});
    auto image = [&](const std::string& name, glm::vec2 pos, glm::vec2 size) {
        auto* img = Element(canvas, name, pos, size)->AddComponent<Image>();
        img->SetSprite(sprite);
        return img;
    };
    Image* small = image("small", {-200, 0}, {50, 50});
    // A plain element between them: the two are drawn as separate batches.
    Element(canvas, "plain", {-200, -300}, {50, 50})->AddComponent<Image>()->SetColor(glm::vec4(1, 0, 0, 1));
    // Drawn after the small image. Judged by this draw alone the texture would need no mipmaps, so
    // the choice has to take the earlier draw into account as well.
    image("large", {150, 0}, {500, 500});
    rt_->StepFrames(1);
    Picture pic;
    ASSERT_TRUE(pic.Load(Shot("spindle_minified.png")));
    const UiRect r = small->Rect()->ScreenRect();
    ASSERT_LT(r.Size().x, 40.0f) << "the small image must be drawn smaller than its texture";
    int far = 0;
    // Two pixels are left off each side, so edges blending with the black behind do not count.
    // Black and white average to 0.5; a pixel showing a bare stripe reads 0 or 1 and is 0.5 away,
    // well over the limit of 0.2.
    for (int y = int(r.min.y) + 2; y < int(r.max.y) - 2; ++y)
        for (int x = int(r.min.x) + 2; x < int(r.max.x) - 2; ++x)
            if (std::fabs(pic.At(glm::vec2(x, y)).g - 0.5f) > 0.2f) ++far;
    EXPECT_EQ(far, 0) << "pixels of the shrunk stripes far from their average grey";
}

// Two runtimes, each with a window of its own, drawing one shared texture and mesh in turn: each
// window's GPU copies are its own, and closing one leaves the other drawing, whichever context was
// current when it closed.
TEST(TwoWindowsTest, EachWindowKeepsItsOwnGpuCopiesAndOneClosingLeavesTheOtherDrawing) {
    const auto texture = Texture::Solid(glm::vec4(0.9f, 0.3f, 0.1f, 1.0f), 16);
    const auto quad = MeshFactory::Quad();
    // The backend is declared after its runtime and is therefore destroyed before it.
    struct Window {
        std::unique_ptr<Runtime> rt;
        std::unique_ptr<SdlBackend> backend;
    };
    auto open = [&](glm::vec4 clear) {
        Window w;
        w.rt = std::make_unique<Runtime>(RuntimeConfig{.screenWidth = 200, .screenHeight = 200, .assetRoot = "."});
        SdlOptions o;
        o.width = o.height = 200;
        o.hidden = true;
        o.vsync = false;
        // The backend may be null here. The scene is still built in the runtime, and the caller
        // asserts on the backend before drawing.
        w.backend = SdlBackend::Create(*w.rt, o);
        // Created through this window's runtime and not with GameObject::Create, because several
        // runtimes are alive at once and each scene must belong to its own.
        GameObject* cam = w.rt->CreateObject("Camera", nullptr);
        cam->transform().SetLocalPosition(glm::vec3(0, 0, 10));
        Camera* c = cam->AddComponent<Camera>();
        c->SetOrthographicSize(5.0f);
        c->SetBackgroundColor(clear);
        GameObject* card = w.rt->CreateObject("Card", nullptr);
        card->transform().SetLocalScale(glm::vec3(4, 4, 1));  // the middle of the view
        auto* r = card->AddComponent<MeshRenderer>();
        r->SetMesh(quad);
        r->OwnMaterial().SetMainTexture(texture);
        r->OwnMaterial().lit = false;
        return w;
    };
    // The middle shows the texture, a corner the window's own clear colour.
    auto expectDrawn = [](Window& w, glm::vec4 clear, const char* when) {
        SCOPED_TRACE(when);
        w.rt->MarkChanged();
        w.rt->StepFrames(1);
        const auto path = (std::filesystem::temp_directory_path() / "spindle_two_windows.png").string();
        ASSERT_TRUE(w.backend->Screenshot(path));
        Picture pic;
        ASSERT_TRUE(pic.Load(path));
        // The view is 10 units over 200 pixels, so the card of 4 units covers pixels 60 to 140 in
        // both directions. The middle is on it and the corner is not. Green and blue of the corner
        // tell which window's picture this is.
        const Rgb mid = pic.At({100, 100}), corner = pic.At({5, 5});
        EXPECT_NEAR(mid.r, 0.9f, 0.02f);
        EXPECT_NEAR(mid.g, 0.3f, 0.02f);
        EXPECT_NEAR(mid.b, 0.1f, 0.02f);
        EXPECT_NEAR(corner.g, clear.g, 0.02f);
        EXPECT_NEAR(corner.b, clear.b, 0.02f);
    };
    const glm::vec4 green(0, 0.6f, 0, 1), blue(0, 0, 0.7f, 1);
    Window a = open(green);
    ASSERT_NE(a.backend, nullptr) << "no window under this display";
    Window b = open(blue);
    ASSERT_NE(b.backend, nullptr);
    // Drawing in turn makes each window use the shared texture and mesh after the other has made
    // copies of them. A copy mistaken for the other context's would show as a wrong middle.
    expectDrawn(a, green, "the first window");
    expectDrawn(b, blue, "the second window, the texture and mesh made again in its context");
    expectDrawn(a, green, "the first window again, the second's copies dropped");
    // The backend is released before its runtime, as in the fixture's TearDown.
    b.backend.reset();  // while the first window's context is current
    b.rt.reset();
    expectDrawn(a, green, "the first window after the second closed");
    Window c = open(blue);
    ASSERT_NE(c.backend, nullptr);
    expectDrawn(c, blue, "a third window");
    // Here the older window closes and the newer one has to go on. The runtime of the closed
    // window stays alive until the test ends.
    a.backend.reset();
    expectDrawn(c, blue, "the third window after the first closed");
}

// The runtime's screen size must equal the backend's drawable size. The pixel tests depend on it
// when they look up screen points in a screenshot.
TEST_F(WindowTest, ResizingTheRuntimeScreenFollowsTheWindow) {
    EXPECT_EQ(rt_->ScreenWidth(), backend_->DrawableWidth());
    EXPECT_EQ(rt_->ScreenHeight(), backend_->DrawableHeight());
    rt_->StepFrames(1);
    EXPECT_GE(backend_->Renderer().Samples(), 0);
}

}  // namespace

namespace {

// Nuts of one model are one draw whatever their colours and wherever they stand; a moved nut is
// drawn where it now is; an opaque screen over everything leaves the scene undrawn; still screens
// upload nothing.
TEST_F(ScreenPixelTest, OneDrawPerModelFollowsMovesAndNothingIsDrawnUnderAFullScreenPanel) {
    Camera* cam = MakeCamera({0, 0, 0, 1});
    auto nutMesh = MeshFactory::Cylinder(0.5f, 0.36f, 24, 0.2f);
    auto red = std::make_shared<Material>();
    red->SetColor(glm::vec4(0.9f, 0.1f, 0.1f, 1));
    // Unlit, so the material colour reaches the screen unshaded and fixed limits are enough to
    // recognise it.
    red->lit = false;
    // A material of its own: giving it another colour must leave the six red nuts as they are.
    auto blue = red->Copy();
    blue->SetColor(glm::vec4(0.1f, 0.1f, 0.9f, 1));
    std::vector<GameObject*> nuts;
    // The first six stand in a row from x -2.5 to 2.5. The seventh would be at 3.5, beyond the
    // visible half width of about 2.8, and is moved below the row after the loop.
    for (int i = 0; i < 7; ++i) {
        GameObject* go = GameObject::Create("Nut");
        go->transform().SetLocalPosition(glm::vec3(-2.5f + float(i), -1.0f, 0));
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(nutMesh);
        r->SetSharedMaterial(i == 6 ? blue : red);
        nuts.push_back(go);
    }
    nuts[6]->transform().SetLocalPosition(glm::vec3(0.0f, -3.0f, 0.0f));
    auto redAt = [&](const Picture& pic, glm::vec3 world) {
        const Rgb c = pic.At(glm::vec2(cam->WorldToScreenPoint(world + glm::vec3(0, 0.18f, 0))));
        return c.r > 0.7f && c.g < 0.3f && c.b < 0.3f;
    };
    rt_->StepFrames(1);
    EXPECT_EQ(backend_->Renderer().Stats().drawCalls, 1);
    // One draw call could also mean that nuts were left out; seven times the mesh's triangles
    // shows that all of them are in it.
    EXPECT_EQ(backend_->Renderer().Stats().triangles, int(nutMesh->TriangleCount() * 7));
    Picture pic;
    ASSERT_TRUE(pic.Load(Shot("spindle_batch.png")));
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(redAt(pic, nuts[i]->transform().localPosition));
    const Rgb b = pic.At(glm::vec2(cam->WorldToScreenPoint(nuts[6]->transform().localPosition + glm::vec3(0, 0.18f, 0))));
    EXPECT_GT(b.b, 0.7f);
    EXPECT_LT(b.r, 0.3f);

    // The old position is copied before the move, because localPosition holds the new one
    // afterwards. Both places are checked: red must appear at the new one and be gone from the old
    // one.
    const glm::vec3 from = nuts[2]->transform().localPosition, to(0.0f, 2.5f, 0.0f);
    nuts[2]->transform().SetLocalPosition(to);
    rt_->StepFrames(1);
    ASSERT_TRUE(pic.Load(Shot("spindle_batch_moved.png")));
    EXPECT_TRUE(redAt(pic, to));
    EXPECT_FALSE(redAt(pic, from));

    Canvas* canvas = MakeCanvas(0);
    GameObject* label = Element(canvas, "label", {0, 300}, {400, 100});
    label->AddComponent<Text>()->SetText("Level 3");
    // The first of the two frames has the new label to upload. The count is read after the second,
    // in which nothing has changed, and must be 0.
    rt_->StepFrames(2);
    EXPECT_EQ(backend_->Renderer().Stats().uiUploads, 0) << "an unchanged screen was uploaded again";
    // A changed text must cause exactly one upload, which also shows that the 0 above was not a
    // counter standing still.
    label->GetComponent<Text>()->SetText("Level 4");
    rt_->StepFrames(1);
    EXPECT_EQ(backend_->Renderer().Stats().uiUploads, 1);

    // A panel that is see-through anywhere (here: its colour) still shows the board.
    GameObject* panel = Element(canvas, "panel", {0, 0}, {0, 0});
    // The panel was made with size zero and gets its full-screen extent from stretching to the
    // canvas.
    panel->GetComponent<RectTransform>()->SetStretch();
    // First among its siblings, so the label, created earlier, is still drawn over it.
    panel->SetSiblingIndex(0);
    auto* img = panel->AddComponent<Image>();
    img->SetColor(glm::vec4(0.1f, 0.2f, 0.9f, 0.5f));
    rt_->StepFrames(1);
    EXPECT_EQ(backend_->Renderer().Stats().drawCalls, 3);  // the nuts, the panel, the label
    // Keeps the colour and raises alpha from 0.5 to 1. That is the only difference between the
    // frame with three draws and the one with two, so the nuts' draw must go because the panel is
    // opaque.
    img->SetColor({glm::vec3(img->color), 1.0f});
    rt_->StepFrames(1);
    EXPECT_EQ(backend_->Renderer().Stats().drawCalls, 2);  // the panel and the label over it
    ASSERT_TRUE(pic.Load(Shot("spindle_panel.png")));
    // The first nut is red with a blue of 0.1, so reading the panel's 0.9 blue and 0.1 red at its
    // place shows that the panel covers it completely.
    const Rgb c = pic.At(glm::vec2(cam->WorldToScreenPoint(nuts[0]->transform().localPosition)));
    EXPECT_NEAR(c.b, 0.9f, 0.05f);
    EXPECT_NEAR(c.r, 0.1f, 0.05f);
}

}  // namespace
