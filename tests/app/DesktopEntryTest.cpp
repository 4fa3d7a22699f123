// The desktop entry that menus, autostart and the tray host use to name and draw the program.
#include "support/TestProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {
const QString dataFolder = QStringLiteral(TIDEWELL_DATA_DIR);
const QString entryPath = dataFolder + "/com.cobaltreed.Tidewell.desktop";
} // namespace

TEST(DesktopEntryTest, IsValidAndNamesTheInstalledBinaryAndIcon)
{
    QByteArray out;
    EXPECT_EQ(runCommand("desktop-file-validate", {entryPath}, &out), 0) << out.toStdString();

    QSettings entry(entryPath, QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    EXPECT_EQ(entry.value("Exec").toString(), "tidewell");
    EXPECT_EQ(entry.value("Name").toString(), "Tidewell");
    const QString icon = entry.value("Icon").toString();
    EXPECT_EQ(icon, "com.cobaltreed.Tidewell"); // the desktop-file id the program reports
    QSvgRenderer svg(dataFolder + "/icons/hicolor/scalable/apps/" + icon + ".svg");
    EXPECT_TRUE(svg.isValid());
}
