/*
 * Feeds PinnedScreen a series of monitor layouts and checks which monitor it shows after each. The
 * object carries a slot, the id it has locked and a monitor count from one resolve() to the next,
 * so the order of the layouts is part of each case. Without a lock the slot picks by position;
 * with one, the id is followed wherever it moves. If the id is gone, the slot picks again only
 * when the layout has as many monitors as the remembered count, and otherwise nothing is shown.
 */
#include "viewer/PinnedScreen.h"

#include <gtest/gtest.h>

namespace {

struct Step {
    std::vector<ScreenRect> layout;
    std::optional<uint32_t> expectedID; // the monitor shown, none: waiting
};

struct Sequence {
    const char* name;
    int slot;
    std::vector<Step> steps;
};

// The fields are id, x, y, width and height; the two monitors meet at x 1920.
const ScreenRect left {1, 0, 0, 1920, 1080};
const ScreenRect right {2, 1920, 0, 1920, 1080};

std::vector<Sequence> sequences()
{
    return {
        {"slot 0 takes the leftmost, whatever the list order", 0, {{{right, left}, 1}}},
        {"slot 1 takes the one at x 1920, whatever the ids", 1,
            {{{{9, 0, 0, 1920, 1080}, {3, 1920, 0, 1920, 1080}}, 3}}},
        {"stacked at the same x: the upper one first", 1,
            {{{{5, 0, 1080, 1920, 1080}, {6, 0, 0, 1920, 1080}}, 5}}},
        {"same position: the smaller id first", 0, {{{{8, 0, 0, 800, 600}, {4, 0, 0, 1920, 1080}}, 4}}},
        {"slot missing, then a second monitor appears", 1, {{{left}, std::nullopt}, {{left, right}, 2}}},
        {"left unplugged: the locked right one is followed to x 0", 1,
            {{{left, right}, 2}, {{{2, 0, 0, 1920, 1080}}, 2}}},
        {"right unplugged: wait instead of showing the left", 1,
            {{{left, right}, 2}, {{left}, std::nullopt}}},
        {"right back with its id: shown again", 1,
            {{{left, right}, 2}, {{left}, std::nullopt}, {{left, right}, 2}}},
        {"right back with a new id and the old count: re-lock by position", 1,
            {{{left, right}, 2}, {{left}, std::nullopt}, {{left, {7, 1920, 0, 1920, 1080}}, 7}}},
        {"all ids renumbered, same count: re-lock without a gap", 1,
            {{{left, right}, 2}, {{{11, 0, 0, 1920, 1080}, {12, 1920, 0, 1920, 1080}}, 12}}},
        {"a re-lock keeps the count: three monitors with new ids do not re-lock", 1,
            {{{left, right}, 2}, {{{11, 0, 0, 1920, 1080}, {12, 1920, 0, 1920, 1080}}, 12},
                {{left, right, {13, 3840, 0, 1920, 1080}}, std::nullopt}}},
        {"the layout grew to three, then the locked one went: wait, not the third in its place", 1,
            {{{left, right}, 2}, {{left, right, {3, 3840, 0, 1920, 1080}}, 2},
                {{left, {3, 3840, 0, 1920, 1080}}, std::nullopt}}},
        {"the layout shrank to two around the locked one, then its id changed: re-lock by position", 1,
            {{{left, right, {3, 3840, 0, 1920, 1080}}, 2}, {{left, right}, 2},
                {{left, {14, 1920, 0, 1920, 1080}}, 14}}},
        {"empty list: no choice", 0, {{{}, std::nullopt}, {{left}, 1}, {{}, std::nullopt}}},
        {"the locked monitor moving and resizing is followed", 0,
            {{{left}, 1}, {{{1, 200, 100, 1280, 720}}, 1}}},
    };
}

class ResolveSequence : public ::testing::TestWithParam<Sequence> { };

TEST_P(ResolveSequence, ShowsTheExpectedMonitorAtEachStep)
{
    const Sequence& sequence = GetParam();
    // One object serves all steps of a sequence, since what it locked in one step decides the
    // next.
    PinnedScreen pinned {sequence.slot, std::nullopt, 0};
    for (size_t i = 0; i < sequence.steps.size(); ++i) {
        const Step& step = sequence.steps[i];
        const std::optional<ScreenRect> chosen = pinned.resolve(step.layout);
        // ASSERT, because the id comparison below reads expectedID, which must hold a value
        // whenever something was chosen.
        ASSERT_EQ(chosen.has_value(), step.expectedID.has_value()) << "step " << i;
        if (chosen) {
            EXPECT_EQ(chosen->id, *step.expectedID) << "step " << i;
            const auto inLayout = std::find(step.layout.begin(), step.layout.end(), *chosen);
            EXPECT_NE(inLayout, step.layout.end()) << "the chosen rectangle comes from the layout";
        }
    }
}

// Test names may hold only letters, digits and underscores, so the row's index stands in for its
// sentence; a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Layouts, ResolveSequence, ::testing::ValuesIn(sequences()),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(PinnedScreen, LockIsTakenOnceAndWaitingChangesNothing)
{
    PinnedScreen pinned {1, std::nullopt, 0};
    EXPECT_FALSE(pinned.resolve({left}));
    EXPECT_EQ(pinned, (PinnedScreen {1, std::nullopt, 0}));
    pinned.resolve({left, right});
    EXPECT_EQ(pinned, (PinnedScreen {1, 2u, 2}));
    pinned.resolve({left});
    // The count stays 2 although one monitor was listed. Had it dropped to 1, a right monitor
    // coming back with a new id would not match it and would not be taken.
    EXPECT_EQ(pinned, (PinnedScreen {1, 2u, 2}));
    pinned.resolve({left, right, {3, 3840, 0, 1920, 1080}});
    EXPECT_EQ(pinned, (PinnedScreen {1, 2u, 3})); // the count follows every sighting of the lock
}

TEST(PinnedScreen, SortingWorksOnACopyAndComparesSigned)
{
    // Read as unsigned, x -1920 would be 4294965376 and sort last, and slot 0 would give monitor 1
    // instead of 3.
    const std::vector<ScreenRect> layout {right, {3, -1920, 0, 1920, 1080}, left};
    const std::vector<ScreenRect> copy = layout;
    PinnedScreen pinned {0, std::nullopt, 0};
    EXPECT_EQ(pinned.resolve(layout)->id, 3u);
    EXPECT_EQ(layout, copy);
}

} // namespace
