// Pictures of the panel's content in a light and a dark palette, for a person to look at; saved to
// $TIDEWELL_ARTIFACT_DIR. The checks are the ones a picture shows at a glance: the fixed width, and text
// that reads against the background in both palettes.
#include "model/ListFile.h"
#include "store/MacStore.h"
#include "support/TemporaryListFile.h"
#include "support/fakes/RecordingMenuActions.h"
#include "ui/menu/MenuView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2d));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3c));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9e));
    dark.setColor(QPalette::Highlight, QColor(0x2f, 0x7d, 0xe1));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::Link, QColor(0x5a, 0xa9, 0xff));
    dark.setColor(QPalette::Mid, QColor(0x55, 0x55, 0x58));
    return dark;
}

double luminance(const QColor& c)
{
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

QImage grab(MacStore& store, const QString& name)
{
    RecordingMenuActions actions;
    MenuView menu(store, actions);
    menu.show();
    QCoreApplication::processEvents();
    menu.adjustSize();
    const QImage image = menu.grab().toImage();
    const QString folder = qEnvironmentVariable("TIDEWELL_ARTIFACT_DIR", QDir::tempPath());
    QDir().mkpath(folder);
    image.save(folder + "/" + name);
    EXPECT_EQ(menu.width(), MenuView::fixedWidth);
    // The title text is drawn in a colour far from the background.
    const QColor background = menu.palette().color(QPalette::Window);
    const QColor text = menu.palette().color(QPalette::WindowText);
    EXPECT_GT(std::abs(luminance(background) - luminance(text)), 0.5) << name.toStdString();
    return image;
}
} // namespace

TEST(MenuScreenshotTest, EmptyAndFilledInLightAndDark)
{
    const QPalette light = QApplication::palette();
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkPalette() : light);
        const QString theme = dark ? "dark" : "light";

        TemporaryListFile emptyFile;
        MacStore empty(emptyFile.options());
        grab(empty, "menu-empty-" + theme + ".png");

        Mac studio = Mac::makeNew();
        studio.name = "Studio";
        studio.address = "127.0.0.1"; // probed at once: loopback only
        studio.screen.port = 1;
        studio.pinnedScreens = 3;
        Mac laptop = Mac::makeNew();
        laptop.name = "A MacBook Pro with a name far too long for one line";
        laptop.address = "127.0.0.1";
        laptop.symbol = "laptopcomputer";
        laptop.files.enabled = false;
        TemporaryListFile file;
        file.write(writeMacList({studio, laptop, Mac::makeNew()}));
        MacStore store(file.options());
        store.setHint(
            "Studio did not answer on the Screen Sharing port. Check that Screen Sharing is on in its "
            "Sharing settings and that both Macs are online.");
        ASSERT_TRUE(QTest::qWaitFor([&] { return store.availability().size() == 2; }, 5000));
        grab(store, "menu-rows-" + theme + ".png");
    }
    QApplication::setPalette(light);
}
