/*
 * Checks the one-line text that describes a framebuffer, its monitors and the chosen one, compared
 * whole.
 */
#include "viewer/LayoutLog.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutLogMessage, ListsMonitorsInServerOrderAndTheChoice)
{
    const std::vector<ScreenRect> screens {{2, 1920, 0, 1920, 1080}, {1, 0, 0, 1920, 1080}};
    EXPECT_EQ(layoutLogMessage(3840, 1080, screens, screens[0]),
        "framebuffer 3840x1080 schermi=2@1920,0 1920x1080 | 1@0,0 1920x1080 scelto=2");
}

TEST(LayoutLogMessage, NoChoiceAndNoMonitors)
{
    // The id is the largest 32-bit unsigned value; printed as signed it would read -1.
    EXPECT_EQ(layoutLogMessage(1920, 1080, {{4294967295u, 0, 0, 1920, 1080}}, std::nullopt),
        "framebuffer 1920x1080 schermi=4294967295@0,0 1920x1080 scelto=nessuno");
    // With no monitors, the label stays with nothing after it.
    EXPECT_EQ(layoutLogMessage(0, 0, {}, std::nullopt), "framebuffer 0x0 schermi= scelto=nessuno");
    EXPECT_EQ(layoutLogMessage(800, 600, {{3, -10, -20, 800, 600}}, std::nullopt),
        "framebuffer 800x600 schermi=3@-10,-20 800x600 scelto=nessuno");
}

} // namespace
