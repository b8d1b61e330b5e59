// Key presses: names as the settings store them, one frame's presses, taking one, and which of
// the pointer or the keys the player last used.
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace {

using engine::Key;

// Checks key names in both directions, then follows queued presses through an Input. Queued events
// become visible only at the next Poll, which also replaces the presses of the frame before.
// TakeKey marks one press as used without removing it from the list.
TEST(Keys, NamesReadBackAsTheirKey) {
    const struct {
        Key key;
        const char* name;
    } cases[] = {{Key::Left, "Left"},   {Key::Enter, "Enter"},    {Key::Backspace, "Backspace"},
                 {engine::CharKey('z'), "Z"}, {engine::CharKey('7'), "7"}, {Key::PadA, "PadA"},
                 {Key::PadDown, "PadDown"}};
    for (const auto& c : cases) {
        EXPECT_EQ(engine::KeyName(c.key), c.name);
        EXPECT_EQ(engine::KeyNamed(c.name), c.key) << c.name;
    }
    // Names must match exactly, including case: "left" is not "Left". Anything else gives
    // Key::None.
    for (const char* unknown : {"", "F13", "left", "?"}) EXPECT_EQ(engine::KeyNamed(unknown), Key::None) << unknown;
    EXPECT_EQ(engine::CharKey('a'), engine::CharKey('A'));
    EXPECT_EQ(engine::CharKey('-'), Key::None);
    EXPECT_TRUE(engine::IsPadKey(Key::PadStart));
    EXPECT_FALSE(engine::IsPadKey(Key::Escape));
}

TEST(Keys, AFramesPressesAreSeenOnItAloneAndTakenOnce) {
    engine::Input in;
    in.QueueKey({.key = Key::Right});
    in.QueueKey({.key = Key::Right, .repeat = true});
    in.QueueKey({.key = Key::Enter});
    EXPECT_TRUE(in.KeyPresses().empty()) << "seen before the frame's poll";
    EXPECT_TRUE(in.Poll()) << "a key press is a change";
    ASSERT_EQ(in.KeyPresses().size(), 3u);
    EXPECT_TRUE(in.KeysInUse());
    // Each call takes one untaken press of that key, so the two Right presses satisfy two calls
    // and the third gets null.
    ASSERT_NE(in.TakeKey(Key::Right), nullptr);
    ASSERT_NE(in.TakeKey(Key::Right), nullptr) << "the held key's repeat is a press of its own";
    EXPECT_EQ(in.TakeKey(Key::Right), nullptr);
    EXPECT_EQ(in.TakeKey(Key::Space), nullptr);
    // Taking Right leaves the Enter press, third in the queue, for someone else.
    EXPECT_FALSE(in.KeyPresses()[2].taken);

    in.Poll();
    EXPECT_TRUE(in.KeyPresses().empty()) << "a press lasts one frame";
    EXPECT_TRUE(in.KeysInUse()) << "until the pointer is pressed";
    // Until this press, KeysInUse stays true even on frames without keys.
    in.QueuePointerDown({10, 10});
    in.Poll();
    EXPECT_FALSE(in.KeysInUse());
}

}  // namespace
