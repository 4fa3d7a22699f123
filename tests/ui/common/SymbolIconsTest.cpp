// Every symbol the program names has a drawing of its own, drawn in the palette's text colour, and the
// tray's two forms differ.
#include "ui/common/SymbolIcons.h"

#include <QApplication>
#include <QPalette>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {
// The colours a drawing uses where it is not transparent.
QSet<QRgb> inkColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Only fully opaque pixels count. Smoothed edges are partly transparent, and their
            // stored colour can be rounded away from the one asked for, so a drawing in a single
            // colour would no longer give a set with one entry.
            if (pixel.alpha() == 255)
                colours.insert(pixel.rgb());
        }
    }
    return colours;
}

// Counts faint edge pixels as well, unlike inkColours, which takes opaque ones only.
int inkedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).alpha() > 0;
    return count;
}
} // namespace

TEST(SymbolIconsTest, EverySymbolHasItsOwnDrawing)
{
    const QStringList expected {"macmini", "macmini.fill", "display", "terminal", "folder",
        "rectangle.on.rectangle", "info.circle", "plus", "questionmark.circle", "gearshape",
        "desktopcomputer", "laptopcomputer", "server.rack", "house", "building.2", "checkmark.circle.fill",
        "xmark.circle", "display.trianglebadge.exclamationmark"};
    for (const QString& name : expected) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(symbolNames().contains(name));
        // An unknown name still draws the default symbol, so the pixel checks below would pass for
        // a missing drawing too. Loading the name's own path is what catches it.
        QSvgRenderer own(ownIconPath(name));
        ASSERT_TRUE(own.isValid());
        const QImage image = symbolPixmap(name, 32, 1.0, Qt::black).toImage();
        EXPECT_EQ(image.size(), QSize(32, 32));
        // Of the 1024 pixels, between 33 and 767 must be inked.
        EXPECT_GT(inkedPixels(image), 32) << "draws next to nothing";
        EXPECT_LT(inkedPixels(image), 32 * 32 * 3 / 4) << "a blot, not a symbol";
    }
}

TEST(SymbolIconsTest, DrawnInTheRequestedOrPaletteColour)
{
    const QImage red = symbolPixmap("display", 24, 2.0, QColor(Qt::red)).toImage();
    EXPECT_EQ(red.size(), QSize(48, 48)); // device pixels at a device pixel ratio of 2
    EXPECT_EQ(inkColours(red), QSet<QRgb> {QColor(Qt::red).rgb()});

    const QPalette original = QApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    // The palette belongs to the whole application, so the original is put back at the end. The
    // check between is an EXPECT, which carries on after a failure, so the restoring line is still
    // reached.
    QApplication::setPalette(dark);
    EXPECT_EQ(
        inkColours(symbolIcon("terminal").pixmap(24).toImage()), QSet<QRgb> {QColor(0xEE, 0xEE, 0xEE).rgb()});
    QApplication::setPalette(original);
}

TEST(SymbolIconsTest, UnknownNamesShowTheDefaultMacSymbol)
{
    const QImage fallback = symbolPixmap("desktopcomputer", 24, 1.0, Qt::black).toImage();
    EXPECT_EQ(symbolPixmap("no.such.symbol", 24, 1.0, Qt::black).toImage(), fallback);
    // A name made of path parts counts as unknown like any other.
    EXPECT_EQ(symbolPixmap("../../etc/passwd", 24, 1.0, Qt::black).toImage(), fallback);
}

TEST(SymbolIconsTest, TrayFormsAreOursAndDiffer)
{
    for (const int size : {16, 22, 24}) {
        const QImage outline = trayIcon(false).pixmap(size).toImage();
        const QImage filled = trayIcon(true).pixmap(size).toImage();
        EXPECT_EQ(outline.width(), size);
        EXPECT_NE(outline, filled);
        // The bound grows with the icon: at 16 pixels at least 17 must be inked, at 24 at least
        // 25.
        EXPECT_GT(inkedPixels(outline), size); // draws something at every size
    }
}
