// What the main window tells a user without a tray, per desktop.
#include "app/DesktopSession.h"
#include "app/TrayAdvice.h"

#include <gtest/gtest.h>

// Runs desktop names through isGnome, isPlasma and trayAdvice. Names are colon-separated lists
// whose entries match whole and regardless of case: "ubuntu:GNOME" and "gnome" count as GNOME,
// "GNOME-Flashback" does not.
TEST(TrayAdviceTest, GnomeIsToldOfTheAppIndicatorExtensionAndOthersOfATrayPanel)
{
    const struct {
        const char* desktop;
        bool gnome;
        bool plasma = false;
    } cases[] = {{"GNOME", true}, {"ubuntu:GNOME", true}, {"GNOME-Classic:GNOME", true}, {"gnome", true},
        {"KDE", false, true}, {"sway", false}, {"XFCE", false}, {"", false}, {"GNOME-Flashback", false},
        {"KDEX", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(isGnome(c.desktop), c.gnome) << c.desktop;
        EXPECT_EQ(isPlasma(c.desktop), c.plasma) << c.desktop;
        // The two phrases exclude each other, so an empty or unknown desktop gets the general
        // advice.
        EXPECT_EQ(trayAdvice(c.desktop).contains("AppIndicator"), c.gnome) << c.desktop;
        EXPECT_EQ(trayAdvice(c.desktop).contains("system tray"), !c.gnome) << c.desktop;
    }
}
