/*
 * Pins down the pure rules that turn local wheel, modifier and key input into what the remote Mac
 * receives or the viewer keeps. Wheel deltas go through WheelSteps, which remembers fractions of a
 * notch between calls, so the order of calls on one object matters. Modifier changes are worked
 * out by comparing two states and looking up key codes passed in by the caller. Shortcuts are
 * matched on key and modifiers alone. Nothing here needs a window or a connection.
 */
#include "viewer/LocalShortcut.h"
#include "viewer/ModifierKeys.h"
#include "viewer/WheelSteps.h"

#include <gtest/gtest.h>

namespace {

using rfb::WheelDirection;

TEST(WheelSteps, PreciseDeltasCountEightPixelsAStepFromOneToFive)
{
    struct Case {
        QPoint pixelDelta;
        std::vector<WheelStep> expected;
    } cases[] = {
        {{0, 4}, {{WheelDirection::up, 1}}}, // a small trackpad move still scrolls
        {{0, -24}, {{WheelDirection::down, 3}}},
        {{0, 40}, {{WheelDirection::up, 5}}},
        {{0, 400}, {{WheelDirection::up, 5}}}, // capped
        {{3, 0}, {{WheelDirection::left, 1}}}, // sideways: always one step
        {{-30, 0}, {{WheelDirection::right, 1}}},
        {{-30, 16}, {{WheelDirection::up, 2}, {WheelDirection::right, 1}}},
    };
    for (const Case& c : cases) {
        // A new object for each case, so no remainder from one row can leak into the next.
        WheelSteps wheel;
        EXPECT_EQ(wheel.take(c.pixelDelta, {0, 0}), c.expected)
            << c.pixelDelta.x() << "," << c.pixelDelta.y();
    }
}

TEST(WheelSteps, NotchesCountOneStepEach)
{
    // One object takes all four deltas. 120 units make a notch, so -360 is three steps down. Nine
    // notches are capped at five, and the four cut off are not sent later: the sideways notch
    // after them yields one left step alone.
    WheelSteps wheel;
    EXPECT_EQ(wheel.take({}, {0, -360}), (std::vector<WheelStep> {{WheelDirection::down, 3}}));
    EXPECT_EQ(wheel.take({}, {0, 120}), (std::vector<WheelStep> {{WheelDirection::up, 1}}));
    EXPECT_EQ(wheel.take({}, {0, 120 * 9}), (std::vector<WheelStep> {{WheelDirection::up, 5}}));
    EXPECT_EQ(wheel.take({}, {120, 0}), (std::vector<WheelStep> {{WheelDirection::left, 1}}));
}

TEST(WheelSteps, FractionsOfANotchAddUpBeforeAStepIsSent)
{
    WheelSteps wheel;
    // Three times 30 is 90, short of a notch; the fourth call reaches 120 and releases the step.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(wheel.take({}, {0, 30}).empty()) << i;
    EXPECT_EQ(wheel.take({}, {0, 30}), (std::vector<WheelStep> {{WheelDirection::up, 1}}));
    // Turning back discards what was left over the other way.
    EXPECT_TRUE(wheel.take({}, {0, 60}).empty());
    EXPECT_TRUE(wheel.take({}, {0, -90}).empty());
    // Had the 60 been kept, the sum here would be 60 - 90 - 30 = -60 and no step would come.
    // Starting afresh at -90, this call reaches -120.
    EXPECT_EQ(wheel.take({}, {0, -30}), (std::vector<WheelStep> {{WheelDirection::down, 1}}));
}

const rfb::ModifierKeyCodes codes {0xffe1, 0xffe3, 0xffe9, 0xffeb};

TEST(ModifierChanges, PressesAndReleasesOnlyWhatChanged)
{
    using M = Qt::KeyboardModifiers;
    // Events come in the order shift, control, alt, meta, with presses and releases mixed, as the
    // fifth case shows.
    struct Case {
        M held;
        M now;
        std::vector<ModifierKeyEvent> expected;
    } cases[] = {
        {{}, Qt::ShiftModifier, {{0xffe1, true}}},
        {Qt::ShiftModifier, {}, {{0xffe1, false}}},
        {Qt::ShiftModifier, Qt::ShiftModifier | Qt::ControlModifier, {{0xffe3, true}}},
        {{}, Qt::AltModifier | Qt::MetaModifier, {{0xffe9, true}, {0xffeb, true}}},
        {Qt::MetaModifier | Qt::ShiftModifier, Qt::ControlModifier,
            {{0xffe1, false}, {0xffe3, true}, {0xffeb, false}}},
        {Qt::ShiftModifier, Qt::ShiftModifier, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modifierChanges(c.held, c.now, codes), c.expected);
}

TEST(ModifierChanges, AppleServerCodesComeFromTheLibrary)
{
    // Only the alt and meta codes differ from the set above, so a code fixed inside the function
    // would fail here.
    const rfb::ModifierKeyCodes apple {0xffe1, 0xffe3, 0xffe7, 0xffed};
    EXPECT_EQ(modifierChanges({}, Qt::AltModifier | Qt::MetaModifier, apple),
        (std::vector<ModifierKeyEvent> {{0xffe7, true}, {0xffed, true}}));
}

TEST(ModifierChanges, OtherModifiersAreNotForwarded)
{
    EXPECT_EQ(forwardedModifiers(Qt::KeypadModifier | Qt::GroupSwitchModifier | Qt::ShiftModifier),
        Qt::KeyboardModifiers(Qt::ShiftModifier));
}

TEST(LocalShortcut, OnlySuperWSuperQAndF11StayLocal)
{
    // Modifiers must match exactly: one more than the shortcut asks for gives none.
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        LocalShortcut expected;
    } cases[] = {
        {Qt::Key_W, Qt::MetaModifier, LocalShortcut::closeWindow},
        {Qt::Key_Q, Qt::MetaModifier, LocalShortcut::quit},
        {Qt::Key_W, Qt::MetaModifier | Qt::ShiftModifier, LocalShortcut::none}, // Super+Shift+W is the Mac's
        {Qt::Key_W, Qt::ControlModifier, LocalShortcut::none},
        {Qt::Key_Q, Qt::AltModifier, LocalShortcut::none},
        {Qt::Key_C, Qt::MetaModifier, LocalShortcut::none},
        {Qt::Key_W, Qt::NoModifier, LocalShortcut::none},
        {Qt::Key_F11, Qt::NoModifier, LocalShortcut::toggleFullScreen},
        {Qt::Key_F11, Qt::ControlModifier, LocalShortcut::none},
        {Qt::Key_F11, Qt::MetaModifier, LocalShortcut::none},
        {Qt::Key_F10, Qt::NoModifier, LocalShortcut::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(localShortcut(c.key, c.modifiers), c.expected) << c.key;
}

} // namespace
