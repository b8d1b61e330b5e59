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
    for (const auto& c : cases)
        EXPECT_EQ(keys.ActionsOf(c.press), c.actions) << engine::KeyName(c.press.key) << (c.press.shift ? " with Shift" : "");
    for (int i = 0; i < kKeyActionCount; ++i) EXPECT_EQ(ActionNamed(ActionName(KeyAction(i))), KeyAction(i));
}

TEST(KeyBindings, APressIsTakenOnceAndEachGameHasItsOwn) {
    engine::Runtime first;
    KeyBindings::Current().Set(A::Undo, {{CharKey('U')}});
    engine::Input in;
    in.QueueKey({.key = CharKey('U')});
    in.Poll();
    EXPECT_TRUE(KeyBindings::Current().Take(in, A::Undo));
    EXPECT_FALSE(KeyBindings::Current().Take(in, A::Undo));
    {
        engine::Runtime second;
        EXPECT_EQ(KeyBindings::Current().Of(A::Undo), KeyBindings::Defaults().Of(A::Undo));
    }
    EXPECT_EQ(KeyBindings::Current().Of(A::Undo), (std::vector<KeyBinding>{{CharKey('U')}}));
}

}  // namespace
