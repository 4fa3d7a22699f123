// Every control that the keyboard reaches shows a ring around it when it gets the focus, in a light and
// a dark palette: the panel's row, footer and empty-state buttons (flat and default ones included) and
// every pane of the settings window. Checked on pixels: Tab moves the focus one control on, and the
// picture of the window must change around that control, on a band as wide and tall as a ring.
#include "store/MacStore.h"
#include "support/DarkPalette.h"
#include "support/TemporaryListFile.h"
#include "support/fakes/RecordingMenuActions.h"
#include "ui/menu/MenuView.h"
#include "ui/settings/SettingsFixture.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {
Mac setUpMac(const QString& name)
{
    Mac mac = Mac::makeNew();
    mac.name = name;
    mac.address = "127.0.0.1";
    mac.pinnedScreens = 1;
    return mac;
}

// Where the ring of `focused` is drawn, in window coordinates.
QRect ringArea(QWidget* focused)
{
    QWidget* target = focused;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focused->parentWidget()))
        target = spin; // its line edit has the focus; the box draws the ring
    QRect area(target->mapTo(target->window(), QPoint(0, 0)), target->size());
    if (auto* view = qobject_cast<QAbstractItemView*>(focused); view && view->currentIndex().isValid()) {
        const QRect item = view->visualRect(view->currentIndex());
        area = QRect(view->viewport()->mapTo(view->window(), item.topLeft()), item.size());
    }
    return area.adjusted(-3, -3, 3, 3);
}

bool differs(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))})
        >= 48;
}

// Tabs through every stop of `window` once and checks each one's ring; returns the stops' names.
QStringList checkRings(QWidget* window, const std::string& what)
{
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    QStringList names;
    QList<QWidget*> seen;
    QImage before = window->grab().toImage();
    for (int step = 0; step < 80; ++step) {
        QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        if (!focused || seen.contains(focused))
            break;
        seen.append(focused);
        QApplication::processEvents();
        const QImage after = window->grab().toImage();
        const QRect area = ringArea(focused).intersected(after.rect());
        QRect changed;
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (differs(before.pixel(x, y), after.pixel(x, y))) {
                    changed |= QRect(x, y, 1, 1);
                    ++count;
                }
            }
        }
        const QString name = focused->objectName().isEmpty() ? focused->metaObject()->className()
                                                             : focused->objectName();
        names.append(name);
        // A ring: around most of the control, not a caret or a small mark.
        EXPECT_GE(changed.width(), area.width() / 2) << what << ": " << name.toStdString();
        EXPECT_GE(changed.height(), (area.height() - 6) / 2) << what << ": " << name.toStdString();
        EXPECT_GE(count, changed.width() + changed.height()) << what << ": " << name.toStdString();
        before = after;
    }
    return names;
}

class FocusRingTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { QApplication::setPalette(GetParam() ? darkPalette() : m_light); }
    void TearDown() override { QApplication::setPalette(m_light); }
    std::string theme() const { return GetParam() ? "dark" : "light"; }

    QPalette m_light = QApplication::palette();
};
} // namespace

TEST_P(FocusRingTest, PanelButtons)
{
    TemporaryListFile file;
    MacStore store(file.options());
    store.setMacs({setUpMac("Studio"), setUpMac("Air")});
    RecordingMenuActions actions;
    MenuView menu(store, actions);
    menu.show();
    const QStringList stops = checkRings(&menu, theme() + " panel");
    EXPECT_EQ(stops.count("service-screen"), 2);
    EXPECT_TRUE(stops.contains("pinned-0"));
    EXPECT_TRUE(stops.contains("quit"));

    store.setMacs({});
    QApplication::processEvents();
    const QStringList empty = checkRings(&menu, theme() + " empty panel");
    EXPECT_TRUE(empty.contains("addMac")) << empty.join(",").toStdString(); // the default, accent-filled one
    EXPECT_TRUE(empty.contains("setupGuide")); // the flat, link-style one
}

TEST_P(FocusRingTest, SettingsWindowPanes)
{
    const Mac mac = setUpMac("Studio");
    SettingsFixture fixture({mac});
    SettingsView& view = fixture.showView();
    for (const SettingsItem& item : {SettingsItem::mac(mac.id), SettingsItem::general(), SettingsItem::guide()}) {
        fixture.store->setSettingsSelection(item);
        QApplication::processEvents();
        const QStringList stops = checkRings(&view, theme() + " settings");
        EXPECT_GE(stops.size(), 2) << stops.join(",").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, FocusRingTest, ::testing::Values(false, true),
    [](const auto& info) { return info.param ? "dark" : "light"; });
