// The shipped models, pictures and materials: they load, fit the board's measures, and draw as
// their materials say.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <stb_image.h>

#include "engine/assets/AssetSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "support/SourceDir.h"

using namespace engine;

namespace {

std::string AssetRoot() { return testsupport::AssetRoot(); }

constexpr float kSlot = 0.3864f;     // height of one place on a stick
constexpr float kStickRadius = 0.18f;  // the threaded rod, thread included

TEST(ContentTest, NutModelsFitASlotAndLeaveRoomForTheStick) {
    Runtime rt({.screenWidth = 1080, .screenHeight = 1920, .assetRoot = AssetRoot()});
    for (int skin = 1; skin <= 8; ++skin) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        AssetHandle h = rt.Assets().Load<Mesh>("Assets/GamePlay/Art/Models/NutSkin" + std::to_string(skin) + ".obj");
        auto mesh = h.As<Mesh>();
        ASSERT_TRUE(mesh);
        EXPECT_GT(mesh->TriangleCount(), 500u);
        // The model stands on its own origin and is no taller than a slot, so nuts placed kSlot
        // apart do not run into each other. The small negative tolerance allows for rounding in
        // the model file.
        EXPECT_GE(mesh->BoundsMin().y, -1e-4f);
        EXPECT_LE(mesh->BoundsMax().y, kSlot);
        float minRadius = 1e9f, maxRadius = 0.0f;
        for (const Vertex& v : mesh->vertices) {
            // The stick runs along the y axis, so the distance in x and z alone is the distance
            // from its centre. The smallest one measures the hole and the largest the outer edge.
            const float r = std::hypot(v.position.x, v.position.z);
            minRadius = std::min(minRadius, r);
            maxRadius = std::max(maxRadius, r);
        }
        // The hole must be wider than the rod. The outer limit below is half the spacing of 1.6,
        // so two nuts side by side at the same height cannot meet.
        EXPECT_GT(minRadius, kStickRadius);
        // Neighbouring sticks stand at least 1.6 apart; a nut must not touch the next one's.
        EXPECT_LT(maxRadius, 0.8f);
        rt.Assets().Release(h);
    }
    for (const char* part : {"StickSegment", "StickTop", "StickBase", "HintX", "HintY", "HintFull"}) {
        AssetHandle h = rt.Assets().Load<Mesh>(std::string("Assets/GamePlay/Art/Models/") + part + ".obj");
        EXPECT_TRUE(h.As<Mesh>()) << part;
        rt.Assets().Release(h);
    }
    AssetHandle seg = rt.Assets().Load<Mesh>("Assets/GamePlay/Art/Models/StickSegment.obj");
    // A segment is exactly one slot high, within a thousandth, so segments stacked at kSlot steps
    // join without a gap or an overlap.
    EXPECT_NEAR(seg.As<Mesh>()->BoundsMax().y - seg.As<Mesh>()->BoundsMin().y, kSlot, 1e-3f);
}

TEST(ContentTest, PicturesAndMaterialsLoadAtTheirAddresses) {
    Runtime rt({.screenWidth = 1080, .screenHeight = 1920, .assetRoot = AssetRoot()});
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        AssetHandle bg = rt.Assets().Load<Texture>("Assets/GamePlay/Texture/Theme/BG_" + std::to_string(k) + ".png");
        ASSERT_TRUE(bg.As<Texture>());
        // Cross-multiplying tests for exactly 9:16 without division: 1080 by 1920 gives 17280 on
        // both sides.
        EXPECT_EQ(bg.As<Texture>()->width * 16, bg.As<Texture>()->height * 9);  // portrait screen shape
        AssetHandle icon = rt.Assets().Load<Sprite>("Assets/GamePlay/Sprite/Theme/Icon_" + std::to_string(k) + ".png");
        EXPECT_TRUE(icon.As<Sprite>());
        // Material numbers are padded to two digits, so 3 loads NutColor03 and 12 loads
        // NutColor12, while the theme pictures above use the plain number.
        AssetHandle mat = rt.Assets().Load<Material>(
            "Assets/GamePlay/Art/Materials/NutColor" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".json");
        ASSERT_TRUE(mat.As<Material>());
        EXPECT_GT(mat.As<Material>()->Emission().a, 0.0f);
    }
    for (const char* s : {"Gem", "Chest", "PropUndo", "PropAddStick", "Button_Green", "Panel"}) {
        AssetHandle h = rt.Assets().Load<Sprite>(std::string("Assets/GamePlay/Art/Sprites/") + s + ".png");
        EXPECT_TRUE(h.As<Sprite>()) << s;
    }
}

// Gives the hue in degrees from 0 up to 360, taken from which channel is largest and how the other
// two differ. (0.2, 0.4, 0.8) has blue on top and a spread of 0.6, so (0.2 - 0.4) / 0.6 + 4 is
// about 3.67, or 220 degrees. A near-grey colour returns 0, the same as pure red, so callers must
// leave greys out.
float Hue(glm::vec3 c) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    if (d < 1e-5f) return 0.0f;
    float h = mx == c.r ? std::fmod((c.g - c.b) / d, 6.0f) : mx == c.g ? (c.b - c.r) / d + 2.0f : (c.r - c.g) / d + 4.0f;
    h *= 60.0f;
    // fmod keeps the sign, so reds that lean to blue come out negative: (1, 0, 0.5) gives -30,
    // which becomes 330.
    return h < 0 ? h + 360.0f : h;
}

// Every skin model, each in a colour material, over a theme background: drawn through the templates'
// own settings, as the game draws them.
TEST(ContentTest, EverySkinDrawsInItsColourOverTheTheme) {
    Runtime rt({.screenWidth = 540, .screenHeight = 960, .assetRoot = AssetRoot()});
    // The window stays hidden, but the backend is a real one, because the test reads back drawn
    // pixels.
    SdlOptions o;
    o.hidden = true;
    o.vsync = false;
    auto backend = SdlBackend::Create(rt, o);
    ASSERT_TRUE(backend);
    GameObject* camGo = GameObject::Create("Camera");
    camGo->transform().SetLocalPosition(glm::vec3(0, 3.2f, 10));
    camGo->transform().SetLocalEulerAngles(glm::vec3(-12, 0, 0));
    Camera* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographicSize(5.0f);
    GameObject* light = GameObject::Create("Light");
    light->transform().SetLocalEulerAngles(glm::vec3(-40, -30, 0));
    light->AddComponent<Light>();
    GameObject* bg = GameObject::Create("Background");
    bg->transform().SetLocalPosition(glm::vec3(0, -3.0f, -20));  // where the tilted view meets it
    // The 10 is twice the camera's orthographic size; the factors 1.3 and 1.6 add a margin, so
    // that the tilted view does not look past the picture's edges.
    bg->transform().SetLocalScale(glm::vec3(10 * cam->Aspect() * 1.3f, 10 * 1.6f, 1));
    auto* bgr = bg->AddComponent<MeshRenderer>();
    // The quad is set only after the whole scene is built, before the single frame that is drawn.
    bgr->SetMesh(nullptr);
    AssetHandle bgTex = rt.Assets().Load<Texture>("Assets/GamePlay/Texture/Theme/BG_2.png");
    bgr->OwnMaterial().SetMainTexture(bgTex.As<Texture>());
    // Unlit, so the scene's light does not change the picture's own colours.
    bgr->OwnMaterial().lit = false;

    // Every handle is held until the picture has been checked and released at the end, since the
    // renderers use these meshes and materials while the frame is drawn.
    std::vector<AssetHandle> handles;
    // Each probe pairs a point in the world with the material colour expected there.
    std::vector<std::pair<glm::vec3, glm::vec4>> probes;
    for (int skin = 1; skin <= 8; ++skin) {
        // Two rows of four: skins 1 to 4 run from x = -2.1 to 2.1 in the upper row, and skins 5 to
        // 8 repeat those places in the lower one.
        const float x = -2.1f + 1.4f * float((skin - 1) % 4);
        const float y = skin <= 4 ? 4.4f : 1.4f;
        for (int slot = 0; slot < 2; ++slot) {
            GameObject* nut = GameObject::Create("Nut");
            nut->transform().SetLocalPosition(glm::vec3(x, y + kSlot * float(slot), 0));
            nut->transform().SetLocalEulerAngles(glm::vec3(0, 15, 0));
            auto* r = nut->AddComponent<MeshRenderer>();
            handles.push_back(rt.Assets().Load<Mesh>("Assets/GamePlay/Art/Models/NutSkin" + std::to_string(skin) + ".obj"));
            r->SetMesh(handles.back().As<Mesh>());
            // Each skin takes the next two colours, and the ids wrap after 12: skin 1 gets 1 and
            // 2, skin 6 gets 11 and 12, skin 7 starts again at 1. All twelve colours are drawn at
            // least once.
            const int color = (skin - 1) * 2 + slot;
            const int colorId = color % 12 + 1;
            handles.push_back(rt.Assets().Load<Material>("Assets/GamePlay/Art/Materials/NutColor" +
                                                         std::string(colorId < 10 ? "0" : "") + std::to_string(colorId) + ".json"));
            r->SetSharedMaterial(handles.back().As<Material>());
            // The front of the nut, half way up: where a player sees its colour.
            if (colorId != 10 && colorId != 11)  // white and charcoal have no hue to compare
                probes.push_back({nut->transform().localPosition + glm::vec3(0, 0.17f, 0.45f), r->SharedMaterial()->color});
        }
        GameObject* stick = GameObject::Create("Stick");
        // The stick's origin is 0.2 below the lower nut. Its parts are children, so their
        // positions below count from here, and a part at 0.2 is level with the bottom of that nut.
        stick->transform().SetLocalPosition(glm::vec3(x, y - 0.2f, 0));
        for (const char* part : {"StickBase", "StickSegment", "StickTop"}) {
            GameObject* p = GameObject::Create(part, stick);
            auto* r = p->AddComponent<MeshRenderer>();
            handles.push_back(rt.Assets().Load<Mesh>(std::string("Assets/GamePlay/Art/Models/") + part + ".obj"));
            r->SetMesh(handles.back().As<Mesh>());
            handles.push_back(rt.Assets().Load<Material>("Assets/GamePlay/Art/Materials/Stick.json"));
            r->SetSharedMaterial(handles.back().As<Material>());
        }
        stick->Find("StickSegment")->transform().SetLocalPosition(glm::vec3(0, 0.2f, 0));
        // Three segments fill the rod from 0.2 upwards, so the top goes three slots higher, at
        // about 1.36.
        stick->Find("StickTop")->transform().SetLocalPosition(glm::vec3(0, 0.2f + 3 * kSlot, 0));
        // Starts at 1 because the segment found by name already fills the first place. The copies
        // borrow its mesh and material, so they need no handles of their own.
        for (int s = 1; s < 3; ++s) {
            GameObject* seg = GameObject::Create("Segment", stick);
            seg->transform().SetLocalPosition(glm::vec3(0, 0.2f + kSlot * float(s), 0));
            auto* r = seg->AddComponent<MeshRenderer>();
            r->SetMesh(stick->Find("StickSegment")->GetComponent<MeshRenderer>()->mesh);
            r->SetSharedMaterial(stick->Find("StickSegment")->GetComponent<MeshRenderer>()->SharedMaterial());
        }
    }
    bgr->SetMesh(MeshFactory::Quad());
    rt.StepFrames(1);
    const auto path = (std::filesystem::temp_directory_path() / "spindle_skins.png").string();
    ASSERT_TRUE(backend->Screenshot(path));
    int w, h, n;
    // The last argument asks for three channels whatever the file holds, which is why the pixel
    // index below steps by 3; n only reports the file's own count.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(px);
    for (auto& [world, color] : probes) {
        const glm::vec3 s = cam->WorldToScreenPoint(world);
        // Screen points count up from the bottom while image rows run down from the top, so y is
        // turned over: in a picture 960 high, screen y 0 is row 959.
        const int x = int(s.x), y = h - 1 - int(s.y);
        // Must hold before the pixel is read, or a misplaced probe would index outside the buffer.
        ASSERT_TRUE(x >= 0 && x < w && y >= 0 && y < h);
        const unsigned char* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 3];
        const glm::vec3 seen(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
        // Comparing hue alone lets light and shade change how bright the nut looks without failing
        // the test.
        float d = std::fabs(Hue(seen) - Hue(glm::vec3(color)));
        // Hue is a circle, so the shorter way round counts: 350 and 10 differ by 340 one way but
        // by only 20 the other.
        d = std::min(d, 360.0f - d);
        EXPECT_LT(d, 15.0f) << "at " << world.x << "," << world.y << " saw " << seen.r << "," << seen.g << "," << seen.b;
    }
    stbi_image_free(px);
    for (auto& hd : handles) rt.Assets().Release(hd);
    rt.Assets().Release(bgTex);
}

}  // namespace
