// The screen toolkit without a window: layout, click routing, the animator's clips and the tweens.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateAsset.h"
#include "engine/platform/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputReceiver.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiTween.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Drives the UI classes through a Runtime of 540 x 960 pixels: a test builds a tree of
// GameObjects, queues pointer input or starts a clip or tween, steps frames and then reads the
// components back. Input and animation advance only while frames are stepped, so a check made too
// early sees the old state. Layout is in canvas units with y pointing up, while taps and
// ScreenRect are in pixels, which are half as many here. The helpers name no runtime when they
// create objects, and the click-routing test counts on those objects landing in the Runtime built
// last.
class ToolkitTest : public ::testing::Test {
protected:
    // Half the reference resolution: one canvas unit is half a pixel.
    Runtime rt{RuntimeConfig{.screenWidth = 540, .screenHeight = 960, .assetRoot = "."}};

    // Makes a root object, so its name is the first part of a path such as
    // UILevelPlaying/btnPause. Between overlapping canvases the higher order is asked first for a
    // tap.
    Canvas* MakeCanvas(const std::string& name, int order) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        Canvas* c = go->AddComponent<Canvas>();
        c->SetSortingOrder(order);
        return c;
    }
    // A full-screen image on a canvas: blocks what lies under it.
    Image* Cover(Canvas* canvas) {
        GameObject* go = GameObject::Create("cover", canvas->gameObject());
        go->AddComponent<RectTransform>()->SetStretch();
        return go->AddComponent<Image>();
    }
    // The position counts from the parent's centre, the default anchor. The size of 200 x 100
    // units comes to 100 x 50 pixels. The listener keeps the bare pointer, so the counter must
    // outlive every frame in which the button can still be clicked.
    Button* MakeButton(GameObject* parent, const std::string& name, glm::vec2 pos, int* clicks) {
        GameObject* go = GameObject::Create(name, parent);
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchoredPosition(pos);
        r->SetSizeDelta(glm::vec2(200, 100));
        go->AddComponent<Image>();
        Button* b = go->AddComponent<Button>();
        b->AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Takes pixels, not canvas units. The tap is only queued at first; the three frames let it be
    // delivered, so counters can be read as soon as this returns.
    void Tap(glm::vec2 screen) {
        rt.input().QueueTap(screen);
        rt.StepFrames(3);
    }
};

TEST_F(ToolkitTest, LayoutFollowsAnchorsPivotAndCanvasScale) {
    Canvas* c = MakeCanvas("UI", 0);
    // 540 / 1080 and 960 / 1920 both give 0.5, so width and height agree on the scale.
    EXPECT_FLOAT_EQ(c->ScaleFactor(), 0.5f);
    EXPECT_EQ(c->CanvasSize(), glm::vec2(1080, 1920));
    GameObject* panel = GameObject::Create("panel", c->gameObject());
    auto* pr = panel->AddComponent<RectTransform>();
    // With both anchors on one point the size is absolute. The pivot is the top left too, so that
    // corner lands at (40, 1920 - 60) and the panel reaches 400 to the right and 200 down from it.
    pr->SetAnchorMin(glm::vec2(0, 1));  // top left corner
    pr->SetAnchorMax(glm::vec2(0, 1));
    pr->SetPivot(glm::vec2(0, 1));
    pr->SetAnchoredPosition(glm::vec2(40, -60));
    pr->SetSizeDelta(glm::vec2(400, 200));
    UiRect r = pr->CanvasRect();
    EXPECT_EQ(r.min, glm::vec2(40, 1920 - 60 - 200));
    EXPECT_EQ(r.max, glm::vec2(440, 1920 - 60));
    // A child stretched over its parent with a margin, scaled around the parent's pivot.
    GameObject* child = GameObject::Create("child", panel);
    auto* cr = child->AddComponent<RectTransform>();
    // Anchors spread over the whole parent make the size delta a difference from the parent's
    // size: 400 - 20 = 380 by 200 - 20 = 180, centred, which leaves 10 units on each side.
    cr->SetAnchorMin(glm::vec2(0));
    cr->SetAnchorMax(glm::vec2(1));
    cr->SetSizeDelta(glm::vec2(-20, -20));
    r = cr->CanvasRect();
    EXPECT_EQ(r.min, glm::vec2(50, 1670));
    EXPECT_EQ(r.max, glm::vec2(430, 1850));
    // The panel shrinks towards its pivot at (40, 1860). The child's lower left corner was (10,
    // -190) away from it and is now (5, -95) away, hence (45, 1765).
    panel->transform().SetLocalScale(glm::vec3(0.5f));
    r = cr->CanvasRect();
    EXPECT_EQ(r.min, glm::vec2(45, 1860 - 95));
    EXPECT_EQ(cr->ScreenRect().min, r.min * 0.5f);
}

TEST_F(ToolkitTest, ClickGoesToTheTopmostReceiverOnly) {
    struct Case {
        const char* name;
        bool coverOnTop;
        // This and coverRaycasts matter only when coverOnTop is set; otherwise no second canvas is
        // made.
        bool topReceiverEnabled;
        bool interactable;
        bool coverRaycasts;
        int wantClicks;
    };
    // The first row is the plain hit; the others show what takes a click away and what leaves it
    // alone. A cover blocks only while its canvas takes input and its image is a raycast target.
    const std::vector<Case> cases = {
        {"plain button", false, true, true, true, 1},
        {"behind a higher canvas", true, true, true, true, 0},
        {"higher canvas takes no input", true, false, true, true, 1},
        {"cover is not a raycast target", true, true, true, false, 1},
        {"not interactable", false, true, false, true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh runtime for each case, so that a cover left by one case can't block the tap of
        // the next. It must exist before the helpers run.
        Runtime local{RuntimeConfig{.screenWidth = 540, .screenHeight = 960, .assetRoot = "."}};
        Canvas* low = MakeCanvas("Low", 0);
        int clicks = 0;
        Button* b = MakeButton(low->gameObject(), "btn", glm::vec2(100, 200), &clicks);
        b->interactable = k.interactable;
        if (k.coverOnTop) {
            Canvas* high = MakeCanvas("High", 10);
            high->gameObject()->AddComponent<InputReceiver>()->SetEnabled(k.topReceiverEnabled);
            Cover(high)->raycastTarget = k.coverRaycasts;
        }
        // The button's centre is (640, 1160) in canvas units, so the tap falls at pixel (320,
        // 580), which a full-screen cover also spans.
        local.input().QueueTap(b->gameObject()->GetComponent<RectTransform>()->ScreenRect().Center());
        local.StepFrames(3);
        EXPECT_EQ(clicks, k.wantClicks);
    }
}

TEST_F(ToolkitTest, ClickNeedsReleaseOnTheSameButtonAndShowsThePressedLook) {
    Canvas* c = MakeCanvas("UI", 0);
    int clicksA = 0, clicksB = 0;
    // The centres lie 400 units apart, which is 200 pixels. Each button is 100 pixels wide, so the
    // two don't overlap and the offset used for the release hits the middle of b.
    Button* a = MakeButton(c->gameObject(), "a", glm::vec2(-200, 0), &clicksA);
    MakeButton(c->gameObject(), "b", glm::vec2(200, 0), &clicksB);
    const glm::vec2 pa = a->gameObject()->GetComponent<RectTransform>()->ScreenRect().Center();
    rt.input().QueuePointerDown(pa);
    rt.StepFrames(1);
    EXPECT_TRUE(a->IsPressed());
    // DrawColor is the colour with the button's state applied; the pressed look takes red below
    // the full 1.
    EXPECT_LT(a->gameObject()->GetComponent<Image>()->DrawColor().r, 1.0f);
    rt.input().QueuePointerUp(pa + glm::vec2(200, 0));  // released over b
    rt.StepFrames(2);
    EXPECT_FALSE(a->IsPressed());
    EXPECT_EQ(a->gameObject()->GetComponent<Image>()->DrawColor().r, 1.0f);
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(clicksB, 0);
    // A canvas group that is not interactable stops its buttons; a disabled receiver too.
    c->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Tap(pa);
    EXPECT_EQ(clicksA, 0);
    // The same tap counts once the group is interactable again, which shows that the zero before
    // came from the group and not from a missed position.
    c->gameObject()->GetComponent<CanvasGroup>()->interactable = true;
    Tap(pa);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(ToolkitTest, ATouchScreensLeastTouchSizeGrowsSmallButtonsAroundTheirCentreOnly) {
    Canvas* c = MakeCanvas("UI", 0);
    int clicks = 0;
    Button* b = MakeButton(c->gameObject(), "small", glm::vec2(0, 0), &clicks);  // 100 x 50 pixels
    const glm::vec2 centre = b->gameObject()->GetComponent<RectTransform>()->ScreenRect().Center();
    const glm::vec2 above = centre + glm::vec2(0, 35);  // past its drawn edge, 25 pixels up
    Tap(above);
    EXPECT_EQ(clicks, 0);
    // The least size is in pixels: 80 reaches 40 either way from the centre, so the tap 35 up now
    // hits and the one 45 up still misses. The width of 100 is already enough and doesn't grow.
    Button::SetMinTouchSize(80);
    Tap(above);
    EXPECT_EQ(clicks, 1);
    const UiRect area = b->gameObject()->GetComponent<Image>()->TouchArea();
    EXPECT_EQ(area.Size(), glm::vec2(100, 80)) << "a side already long enough stays as drawn";
    EXPECT_EQ(area.Center(), centre);
    Tap(centre + glm::vec2(0, 45));
    EXPECT_EQ(clicks, 1);
    // The setting is static and outlives this test's runtime, so it has to go back to 0 or later
    // tests would get larger touch areas.
    Button::SetMinTouchSize(0);
}

TEST_F(ToolkitTest, ClickButtonByPathTapsItsCentre) {
    Canvas* c = MakeCanvas("UILevelPlaying", 0);
    int clicks = 0;
    Button* pause = MakeButton(c->gameObject(), "btnPause", glm::vec2(300, 800), &clicks);
    // A listener that removes itself and destroys the button must not upset the dispatch.
    pause->AddListener([&] { GameObject::Destroy(pause->gameObject()); });
    // True means that the element was found and the tap sent; the listeners run in the frames
    // stepped next.
    EXPECT_TRUE(ClickButton("UILevelPlaying/btnPause"));
    rt.StepFrames(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(rt.Find("UILevelPlaying/btnPause"), nullptr);
    // Starts capturing only now, so the message can come from nothing but the second call, whose
    // path no longer leads to an object.
    LogCapture log;
    EXPECT_FALSE(ClickButton("UILevelPlaying/btnPause"));
    EXPECT_TRUE(log.ContainsText("no active screen element at UILevelPlaying/btnPause"));
}

// Open has no length of its own and two tracks ending at different times; Close sets a length
// beyond its last key. An empty path means the animator's own object. Position takes two values a
// key, so Close goes from (0, 0) to (0, -500). The template lists no CanvasGroup, yet the test
// reads the alpha from one on the root.
const char* kAnimatorTemplate = R"({"root": {"name": "UIPause", "components": [
  {"type": "RectTransform", "props": {"stretch": true}},
  {"type": "Canvas", "props": {"sortingOrder": 100}},
  {"type": "Animator", "props": {"clips": [
    {"name": "Open", "tracks": [
      {"path": "panel", "property": "scale", "times": [0, 0.25], "values": [0.6, 1]},
      {"path": "", "property": "alpha", "times": [0, 0.2], "values": [0, 1]}]},
    {"name": "Close", "length": 0.4, "tracks": [
      {"path": "panel", "property": "position", "times": [0, 0.3], "values": [0, 0, 0, -500]}]}
  ]}}],
  "children": [{"name": "panel", "components": [{"type": "RectTransform", "props": {"sizeDelta": [600, 400]}}]}]}})";

TEST_F(ToolkitTest, AnimatorReportsClipLengthsAndEndsOnTimeOnTheGameClock) {
    std::string error;
    auto tpl = TemplateAsset::Parse(kAnimatorTemplate, "UIPause.json", error);
    ASSERT_TRUE(tpl) << error;
    GameObject* root = rt.Instantiate(*tpl);
    ASSERT_NE(root, nullptr);
    Animator* anim = root->GetComponent<Animator>();
    GameObject* panel = root->Find("panel");
    EXPECT_FLOAT_EQ(anim->ClipLength("Open"), 0.25f);  // its last key
    EXPECT_FLOAT_EQ(anim->ClipLength("Close"), 0.4f);  // set longer than its keys
    // An unknown clip gives -1 and not 0, so it can be told from a clip without duration.
    EXPECT_FLOAT_EQ(anim->ClipLength("VictoryStepback"), -1.0f);
    EXPECT_FALSE(anim->HasState("VictoryStepback"));

    // Play puts the first keys in place at once: the scale and alpha below are read before any
    // frame has passed.
    ASSERT_TRUE(anim->Play("Open"));
    EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0.6f);
    EXPECT_FLOAT_EQ(root->GetComponent<CanvasGroup>()->alpha, 0.0f);
    // 0.2 s ends the alpha track but not the clip, whose scale track runs to 0.25 s. Three more
    // frames at 60 a second make it 15, exactly the clip's length.
    rt.StepSeconds(0.2);  // 12 frames
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_GT(panel->transform().localScale.x, 0.6f);
    EXPECT_LT(panel->transform().localScale.x, 1.0f);
    rt.StepFrames(3);  // 0.25 s
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(panel->transform().localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(root->GetComponent<CanvasGroup>()->alpha, 1.0f);

    // Game time stopped: the clip holds still however many frames pass.
    anim->Play("Close");
    rt.time().SetTimeScale(0.0f);
    rt.StepFrames(60);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(panel->GetComponent<RectTransform>()->anchoredPosition.y, 0.0f);
    // 12 frames are 0.2 s of real time and 0.4 s at double speed, the length set for Close. The
    // last key is at 0.3 s, so the panel rests at -500 for the final 0.1 s.
    rt.time().SetTimeScale(2.0f);
    rt.StepFrames(12);  // 0.4 s of game time
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(panel->GetComponent<RectTransform>()->anchoredPosition.y, -500.0f);
}

TEST_F(ToolkitTest, AnimatorTemplateErrorsNameTheKey) {
    std::string error;
    auto tpl = TemplateAsset::Parse(R"({"root": {"name": "x", "components": [{"type": "Animator", "props": {"clips": [
        {"name": "Open", "tracks": [{"property": "rotation", "times": [0], "values": [1]}]}]}}]}})",
                                    "Bad.json", error);
    // Parsing accepts the unknown property. The clips are checked only when the template is
    // instantiated, which then returns null and logs the reason.
    ASSERT_TRUE(tpl) << error;
    LogCapture log;
    EXPECT_EQ(rt.Instantiate(*tpl), nullptr);
    EXPECT_TRUE(log.ContainsText("unknown property \"rotation\""));
}

TEST_F(ToolkitTest, TweensMoveAnchorsFillAndColourOnGameTime) {
    Canvas* c = MakeCanvas("UI", 0);
    GameObject* go = GameObject::Create("banner", c->gameObject());
    auto* r = go->AddComponent<RectTransform>();
    auto* img = go->AddComponent<Image>();
    img->type = Image::Type::Filled;
    img->SetFillAmount(0.0f);
    // Linear, so that the halfway value can be foretold: 0.5 s of 1 s gives 50. The tolerance of 2
    // covers one frame's travel, about 1.7. The other two tweens end at 0.5 s, where the easing
    // makes no difference.
    UiTween::AnchorPosY(*r, 100.0f, 1.0f).SetEase(Ease::Linear);
    UiTween::FillAmount(*img, 1.0f, 0.5f);
    UiTween::Color(*img, glm::vec4(1, 0, 0, 1), 0.5f);
    rt.StepSeconds(0.5);
    EXPECT_NEAR(r->anchoredPosition.y, 50.0f, 2.0f);
    EXPECT_FLOAT_EQ(img->FillAmount(), 1.0f);
    EXPECT_EQ(img->color, glm::vec4(1, 0, 0, 1));
    // The position tween still has half its time to run here. The second stepped below is longer
    // than that, so no tween may be left active.
    GameObject::Destroy(go);
    rt.StepSeconds(1.0);  // the tween of a destroyed element ends without touching it
    EXPECT_EQ(rt.Tweens().ActiveCount(), 0u);
}

// A list taller than its viewport: a drag scrolls it within its range, the drag clicks nothing,
// and what lies outside the viewport neither draws nor takes taps.
TEST_F(ToolkitTest, AListTallerThanItsViewportScrollsWithADragAndIsCutToIt) {
    Canvas* c = MakeCanvas("UI", 0);
    GameObject* view = GameObject::Create("view", c->gameObject());
    auto* vr = view->AddComponent<RectTransform>();
    vr->SetSizeDelta(glm::vec2(400, 300));  // canvas units, centred: y from 810 to 1110
    GameObject* content = GameObject::Create("content", view);
    auto* cr = content->AddComponent<RectTransform>();
    // The content is no taller than the viewport, so the range has to come from the rows: they
    // cover 800 units, and 800 - 300 leaves 500 to scroll.
    cr->SetSizeDelta(glm::vec2(400, 300));
    int clicks[8] = {};
    std::vector<Button*> rows;
    for (int i = 0; i < 8; ++i)  // 100 units a row from the top of the viewport down: 800 in all
        rows.push_back(MakeButton(content, "row" + std::to_string(i), glm::vec2(0, 100 - 100.0f * float(i)), &clicks[i]));
    // Added once the rows are in place, and not told which object is the content. One frame runs
    // before the range is read.
    auto* scroll = view->AddComponent<ScrollRect>();
    rt.StepFrames(1);
    EXPECT_NEAR(scroll->ScrollRange(), 500.0f, 1.0f);

    // Reads the row's present place at each call, so it follows the scrolling, while the points
    // stored in below and from stay fixed on the screen.
    auto centre = [&](int i) { return rows[size_t(i)]->gameObject()->GetComponent<RectTransform>()->ScreenRect().Center(); };
    // Row 4 lies below the viewport: a tap there reaches nothing, and nothing is drawn there.
    const glm::vec2 below = centre(4);
    Tap(below);
    EXPECT_EQ(clicks[4], 0);
    UiDrawList list;
    list.Build(rt);
    // Only the lower edge needs a check: the first row starts level with the viewport's top, so
    // nothing sticks out above it yet.
    for (const UiVertex& v : list.vertices) EXPECT_GE(v.position.y, vr->ScreenRect().min.y - 0.01f);

    // A drag up by 300 units (150 pixels) from row 1.
    const glm::vec2 from = centre(1);
    rt.input().QueuePointerDown(from);
    rt.StepFrames(1);
    // One move a frame, 15 pixels each. The pointer passes the viewport's top edge on the way, 75
    // pixels above its start, and the drag must go on scrolling all the same.
    for (int k = 1; k <= 10; ++k) {
        rt.input().QueuePointerMove(from + glm::vec2(0, 15.0f * float(k)));
        rt.StepFrames(1);
    }
    rt.input().QueuePointerUp(from + glm::vec2(0, 150));
    rt.StepFrames(2);
    EXPECT_NEAR(scroll->Offset(), 300.0f, 1.0f);
    for (int n : clicks) EXPECT_EQ(n, 0) << "the drag clicked a row";
    EXPECT_TRUE(vr->ScreenRect().Contains(centre(4))) << "row 4 has come up into the viewport";
    Tap(centre(4));
    EXPECT_EQ(clicks[4], 1);
    // Row 7 began 300 units under row 4, just the distance scrolled, so it now sits where row 4
    // was.
    Tap(below);  // now row 7's place, still below the viewport
    EXPECT_EQ(clicks[7], 0);

    // Never past either end.
    scroll->SetOffset(5000.0f);
    EXPECT_NEAR(scroll->Offset(), 500.0f, 1.0f);
    scroll->SetOffset(-50.0f);
    EXPECT_FLOAT_EQ(scroll->Offset(), 0.0f);
}

}  // namespace
