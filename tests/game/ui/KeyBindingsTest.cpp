// The default keys: each press does what the desktop's conventions say, and nothing else.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "game/ui/KeyBindings.h"

namespace {

using engine::CharKey;
using engine::Key;
using A = KeyAction;

TEST(KeyBindings, EachDefaultPressDoesWhatTheConventionsSay) {
    const KeyBindings keys = KeyBindings::Defaults();
    // An empty action list means the press must do nothing: Q and the pad's Back button are bound
    // to no action.
    const struct {
        engine::KeyPress press;
        std::vector<A> actions;
    } cases[] = {
        {{.key = Key::Left}, {A::Left}},
        {{.key = CharKey('a')}, {A::Left}},
        {{.key = Key::Right}, {A::Right}},
        {{.key = CharKey('D')}, {A::Right}},
        {{.key = Key::Up}, {A::Up}},
        {{.key = Key::PadDown}, {A::Down}},
        {{.key = Key::Space}, {A::Press}},
        {{.key = Key::Enter}, {A::Press}},
        {{.key = Key::PadA}, {A::Press}},
        {{.key = Key::Escape}, {A::Back}},
        {{.key = Key::PadB}, {A::Back}},
        {{.key = Key::Tab}, {A::Next}},
        {{.key = Key::Tab, .shift = true}, {A::Previous}},
        {{.key = CharKey('Z')}, {A::Undo}},
        {{.key = CharKey('Z'), .ctrl = true}, {A::Undo}},
        {{.key = CharKey('Z'), .shift = true}, {A::Undo}},
        {{.key = Key::Backspace}, {A::Undo}},
        {{.key = Key::PadX}, {A::Undo}},
        {{.key = CharKey('X')}, {A::ExtraStick}},
        {{.key = CharKey('H')}, {A::Hint}},
        {{.key = Key::PadY}, {A::Hint}},
        {{.key = CharKey('R')}, {A::Restart}},
        {{.key = Key::PadStart}, {A::Pause}},
        {{.key = CharKey('1')}, {A::Stick1}},
        {{.key = CharKey('9')}, {A::Stick9}},
        {{.key = CharKey('0')}, {A::Stick10}},
        {{.key = CharKey('Q')}, {}},
        {{.key = Key::PadBack}, {}},
    };
    // The whole lists are compared, so a press that gains a second action fails as much as one
    // that loses its own. Shift+Tab must give Previous alone, without Next, while Z gives Undo
    // whether Ctrl, Shift or neither is held.
    for (const auto& c : cases)
        EXPECT_EQ(keys.ActionsOf(c.press), c.actions) << engine::KeyName(c.press.key) << (c.press.shift ? " with Shift" : "");
    // Each name must lead back to its own action, since saved bindings name actions in text. The
    // cast from an index needs the enum's values to run from 0 without gaps.
    for (int i = 0; i < kKeyActionCount; ++i) EXPECT_EQ(ActionNamed(ActionName(KeyAction(i))), KeyAction(i));
}

TEST(KeyBindings, APressIsTakenOnceAndEachGameHasItsOwn) {
    engine::Runtime first;
    // Set replaces the whole list: U is then the only key of Undo in this game, as the last check
    // shows.
    KeyBindings::Current().Set(A::Undo, {{CharKey('U')}});
    engine::Input in;
    in.QueueKey({.key = CharKey('U')});
    in.Poll();
    EXPECT_TRUE(KeyBindings::Current().Take(in, A::Undo));
    // No Poll comes between the two calls, so this one looks at the same press, which the first
    // has used up.
    EXPECT_FALSE(KeyBindings::Current().Take(in, A::Undo));
    {
        // While the second runtime lives, Current() gives its bindings, which start from the
        // defaults. When the block ends, Current() gives the first game's again, with U still
        // bound.
        engine::Runtime second;
        EXPECT_EQ(KeyBindings::Current().Of(A::Undo), KeyBindings::Defaults().Of(A::Undo));
    }
    EXPECT_EQ(KeyBindings::Current().Of(A::Undo), (std::vector<KeyBinding>{{CharKey('U')}}));
}


TEST(KeyBindings, ABindingTakesTheKeyFromItsOwnerAndTheChangesReadBack) {
    // The same bindings are changed step by step down to the saved text, so adding or moving a
    // Bind changes what the later checks expect.
    KeyBindings keys = KeyBindings::Defaults();
    // A keyboard key replaces the keyboard keys and leaves the pad's; a pad button the reverse.
    EXPECT_EQ(keys.Bind(A::Undo, {CharKey('U')}), std::nullopt);
    EXPECT_EQ(keys.Of(A::Undo), (std::vector<KeyBinding>{{CharKey('U')}, {Key::PadX}}));
    EXPECT_EQ(keys.Bind(A::Undo, {Key::PadBack}), std::nullopt);
    EXPECT_EQ(keys.Of(A::Undo), (std::vector<KeyBinding>{{CharKey('U')}, {Key::PadBack}}));
    // R was restart's only key: restart is left with none; Shift+Tab leaves Tab with Next.
    EXPECT_EQ(keys.Bind(A::Hint, {CharKey('R')}), A::Restart);
    EXPECT_TRUE(keys.Of(A::Restart).empty());
    // The second field is Shift. Shift+Tab and Tab are separate bindings, so only Previous loses
    // its key.
    EXPECT_EQ(keys.Bind(A::Pause, {Key::Tab, true}), A::Previous);
    EXPECT_EQ(keys.Of(A::Next), (std::vector<KeyBinding>{{Key::Tab}}));

    const std::string saved = keys.Saved();
    // Only the actions that differ from the defaults are written. One left without keys is still
    // listed, as "Restart=", so that it reads back with none instead of its default R.
    EXPECT_EQ(saved, "Previous=;Undo=U,PadBack;Hint=R,PadY;Restart=;Pause=Shift+Tab,PadStart");
    const KeyBindings back = KeyBindings::FromSaved(saved);
    // Going through all the actions also checks those the text leaves out, which must come back
    // with their default keys.
    for (int i = 0; i < kKeyActionCount; ++i) EXPECT_EQ(back.Of(KeyAction(i)), keys.Of(KeyAction(i))) << ActionName(KeyAction(i));
    EXPECT_EQ(KeyBindings::Defaults().Saved(), "");
    // One empty name spoils the whole list; Z and X are not kept on their own.
    EXPECT_EQ(KeyBindings::ParseKeys("Z,,X"), std::nullopt);

    // The keys that move about the screens stay while they are their action's last of their kind.
    const KeyBindings fresh = KeyBindings::Defaults();
    // KeptBy names the action that would not give the key up, or nullopt when the key is free to
    // move.
    EXPECT_EQ(fresh.KeptBy(A::Undo, {Key::Tab}), A::Next);
    EXPECT_EQ(fresh.KeptBy(A::Undo, {Key::Escape}), A::Back);
    // Keyboard and pad count apart: Space and Enter still press, but A is the only pad button that
    // does.
    EXPECT_EQ(fresh.KeptBy(A::Undo, {Key::PadA}), A::Press);
    EXPECT_EQ(fresh.KeptBy(A::Undo, {Key::Space}), std::nullopt) << "Enter still presses";
    EXPECT_EQ(fresh.KeptBy(A::Next, {Key::Tab}), std::nullopt) << "its own key";
    // Restart is not among the kept actions, so even its only key may be taken.
    EXPECT_EQ(fresh.KeptBy(A::Undo, {CharKey('R')}), std::nullopt);
    EXPECT_EQ(KeyBindings::ParseKeys("Shift+"), std::nullopt);
}

}  // namespace
