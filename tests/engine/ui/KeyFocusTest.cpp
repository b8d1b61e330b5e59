// The key focus without a window: which buttons a key reaches, their reading order, the nearest in a
// direction, a list scrolled to show the focused row, the press, and the frame while keys are in use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyFocus.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;

namespace {

// Tests build canvases and buttons with the Make helpers and step a frame so that layout and
// covering are up to date. They then drive KeyFocus directly and compare names through Order and
// Focus. The key focus belongs to the Runtime, so each test starts with none. Clicks from every
// button made here add up in one shared counter.
class KeyFocusTest : public ::testing::Test {
protected:
    Runtime rt{RuntimeConfig{.screenWidth = 540, .screenHeight = 960, .assetRoot = "."}};
    int clicks = 0;

    // A canvas with a higher `order` lies over one with a lower, which is how the popup below
    // comes to cover the list.
    Canvas* MakeCanvas(const std::string& name, int order) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        Canvas* c = go->AddComponent<Canvas>();
        c->SetSortingOrder(order);
        return c;
    }
    // Centred at `pos` (canvas units from the canvas's middle).
    Button* MakeButton(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size = {200, 100}) {
        GameObject* go = GameObject::Create(name, parent);
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchoredPosition(pos);
        r->SetSizeDelta(size);
        go->AddComponent<Image>();
        Button* b = go->AddComponent<Button>();
        // The listener also makes the button reachable: one without listeners is skipped by the
        // key focus, as "idle" shows below.
        b->AddListener([this] { ++clicks; });
        return b;
    }
    std::vector<std::string> Order(const GameObject& scope) {
        std::vector<std::string> names;
        for (Button* b : KeyFocus::Buttons(rt, scope)) names.push_back(b->gameObject()->Name());
        return names;
    }
    // Turns a missing focus into an empty name, so a comparison fails with a readable message
    // instead of crashing.
    std::string Focus() {
        Button* b = KeyFocus::Focused(rt);
        return b ? b->gameObject()->Name() : "";
    }
};

TEST_F(KeyFocusTest, ReadingOrderByRowsThenLeftToRightStepsWrapAndArrowsGoToTheNearestThatWay) {
    Canvas* c = MakeCanvas("UI", 0);
    GameObject* root = c->gameObject();
    // A header, a grid of two rows whose cells sit a little out of line, and a wide button below.
    MakeButton(root, "header", {300, 600}, {100, 80});
    // The three b cells differ by at most 25 units in height while each is 100 tall, so they must
    // count as one row and be ordered by x alone.
    MakeButton(root, "b2", {0, 200});
    MakeButton(root, "b1", {-250, 215});  // higher than b2, yet in its row
    MakeButton(root, "b3", {250, 190});
    MakeButton(root, "c1", {-250, 50});
    MakeButton(root, "c2", {0, 45});
    MakeButton(root, "c3", {250, 55});
    MakeButton(root, "wide", {0, -300}, {700, 120});
    // Not reachable: switched off, hidden, doing nothing, or under another button.
    MakeButton(root, "off", {0, -500})->interactable = false;
    MakeButton(root, "hidden", {300, -500})->gameObject()->SetActive(false);
    MakeButton(root, "idle", {-300, -500})->RemoveAllListeners();
    MakeButton(root, "under", {0, -700});
    MakeButton(root, "over", {0, -700});
    // The queries below need one frame first, so that positions and covering are worked out.
    rt.StepFrames(1);
    // The buttons at y = -500 would come between "wide" and "over" if they counted. "under" is
    // missing because "over" has the same place and was made later.
    EXPECT_EQ(Order(*root), (std::vector<std::string>{"header", "b1", "b2", "b3", "c1", "c2", "c3", "wide", "over"}));

    // With nothing focused, a step forward lands on the first button. Going back from "header"
    // wraps to the last one, and forward from there wraps round again.
    const struct {
        int step;
        const char* focus;
    } steps[] = {{1, "header"}, {1, "b1"}, {-1, "header"}, {-1, "over"}, {1, "header"}};
    for (const auto& s : steps) {
        KeyFocus::Step(rt, *root, s.step);
        EXPECT_EQ(Focus(), s.focus) << "step " << s.step;
    }
    // Starts the arrow moves from a known cell in the middle of the grid.
    KeyFocus::Set(rt, root->Find("b2")->GetComponent<Button>());
    // Unlike steps, arrows do not wrap: Right on "c3" and Left on "wide" stay put, as nothing lies
    // that way.
    const struct {
        FocusDirection d;
        const char* focus;
    } moves[] = {{FocusDirection::Down, "c2"}, {FocusDirection::Right, "c3"}, {FocusDirection::Right, "c3"},
                 {FocusDirection::Up, "b3"},   {FocusDirection::Left, "b2"},  {FocusDirection::Down, "c2"},
                 {FocusDirection::Down, "wide"}, {FocusDirection::Left, "wide"}};
    for (const auto& m : moves) {
        KeyFocus::Move(rt, *root, m.d);
        EXPECT_EQ(Focus(), m.focus) << "move " << int(m.d);
    }
}

TEST_F(KeyFocusTest, ARowBelowTheFoldIsReachedAndScrolledIntoViewACoveredListIsNot) {
    Canvas* c = MakeCanvas("UI", 0);
    GameObject* view = GameObject::Create("view", c->gameObject());
    auto* vr = view->AddComponent<RectTransform>();
    vr->SetSizeDelta(glm::vec2(400, 300));
    GameObject* content = GameObject::Create("content", view);
    content->AddComponent<RectTransform>()->SetSizeDelta(glm::vec2(400, 300));
    std::vector<Button*> rows;
    // Rows are 100 tall and 100 apart, from y = 100 down to -600. The view spans 150 either way
    // from its middle, so only rows 0 to 2 fit at first.
    for (int i = 0; i < 8; ++i) rows.push_back(MakeButton(content, "row" + std::to_string(i), {0, 100 - 100.0f * float(i)}));
    auto* scroll = view->AddComponent<ScrollRect>();
    rt.StepFrames(1);
    // Makes sure the row starts out of sight; otherwise the scrolling checks below would prove
    // nothing.
    ASSERT_FALSE(vr->ScreenRect().Contains(rows[6]->gameObject()->GetComponent<RectTransform>()->ScreenRect().Center()));
    EXPECT_EQ(KeyFocus::Buttons(rt, *c->gameObject()).size(), 8u) << "every row, those below the fold too";
    // The first step lands on row0, so seven steps end on row6.
    for (int i = 0; i < 7; ++i) KeyFocus::Step(rt, *c->gameObject(), 1);
    EXPECT_EQ(Focus(), "row6");
    EXPECT_GT(scroll->Offset(), 0.0f);
    // Read without stepping a frame, so the focus step itself must already have moved the row.
    const UiRect shown = rows[6]->gameObject()->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_TRUE(vr->ScreenRect().Contains(shown.min) && vr->ScreenRect().Contains(shown.max)) << "the row shows whole";
    EXPECT_TRUE(KeyFocus::Press(rt));
    EXPECT_EQ(clicks, 1);

    // A popup over the whole screen: nothing of the list is reachable, and the press does nothing.
    Canvas* popup = MakeCanvas("Popup", 10);
    GameObject* cover = GameObject::Create("cover", popup->gameObject());
    cover->AddComponent<RectTransform>()->SetStretch();
    cover->AddComponent<Image>();
    // The cover hides the list only once a frame has taken it into account.
    rt.StepFrames(1);
    EXPECT_TRUE(KeyFocus::Buttons(rt, *c->gameObject()).empty());
    // The focus was last on row6. Being covered must stop the press even though the row was
    // reached before the popup opened.
    EXPECT_FALSE(KeyFocus::Press(rt));
    EXPECT_EQ(clicks, 1);
}

TEST_F(KeyFocusTest, TheFrameShowsOverTheFocusedButtonWhileKeysAreInUseAndATapHidesIt) {
    Canvas* c = MakeCanvas("UI", 0);
    Button* a = MakeButton(c->gameObject(), "a", {0, 300});
    Button* b = MakeButton(c->gameObject(), "b", {0, -300});
    // Added before any frame marker exists, so the check on the last child below really tests that
    // the marker goes on top.
    GameObject::Create("label", a->gameObject())->AddComponent<RectTransform>();
    rt.StepFrames(1);
    // A frame object that was never made and one that is switched off both count as not shown.
    auto frameOn = [](Button* x) {
        GameObject* f = x->gameObject()->Find("KeyFocusFrame");
        return f && f->ActiveInHierarchy();
    };
    KeyFocus::Set(rt, a);
    rt.StepFrames(1);
    EXPECT_FALSE(frameOn(a)) << "no key pressed yet";
    // Queued input is taken up by the next stepped frame. This key brings up the frame while the
    // focus stays on `a`.
    rt.input().QueueKey({.key = Key::Tab});
    rt.StepFrames(1);
    ASSERT_TRUE(frameOn(a));
    EXPECT_EQ(a->gameObject()->Child(a->gameObject()->ChildCount() - 1)->Name(), "KeyFocusFrame") << "drawn over the label";
    // Probes two units in from the button's corner, where the frame's edge would catch the tap if
    // it took any.
    EXPECT_EQ(EventSystem::ButtonAt(rt, a->gameObject()->GetComponent<RectTransform>()->ScreenRect().max - glm::vec2(2)), a)
        << "the frame takes no taps";
    KeyFocus::Set(rt, b);
    rt.StepFrames(1);
    EXPECT_FALSE(frameOn(a));
    EXPECT_TRUE(frameOn(b)) << "the frame follows the focus";
    // Lands at the left edge at mid-height, clear of both buttons, which sit 300 units above and
    // below the middle.
    rt.input().QueueTap({10, 480});
    rt.StepFrames(3);
    EXPECT_FALSE(frameOn(b));
    EXPECT_EQ(KeyFocus::Focused(rt), b) << "a tap hides the focus, it does not move it";
}

}  // namespace
