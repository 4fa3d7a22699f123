// `cmake --install` into a temporary DESTDIR gives the complete, valid tree that desktops and software
// centres read: the binary, the desktop entry, the icon in every size, the metainfo, man page and licence.
#include "InstalledFiles.h"
#include "support/CapturedCommand.h"

#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Checks one staged install from several sides. The suite installs the build once into a temporary
// folder, and the tests then only read that shared tree, through paths built by `installed()`, so
// they can run in any order. Contents are judged partly by the desktop's own validators and partly
// by parsing the files directly.
class InstallTreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        destination = new QTemporaryDir;
        // DESTDIR is put in front of the prefix, so `bin/tidewell` lands in `<temporary
        // folder>/usr/bin/tidewell` and the system's own `/usr` stays untouched.
        const CapturedCommand install = runCaptured(TIDEWELL_CMAKE,
            {"--install", TIDEWELL_BUILD_DIR, "--prefix", "/usr"}, {"DESTDIR=" + destination->path()});
        ASSERT_EQ(install.code, 0) << install.all().toStdString();
    }
    // Deleting the QTemporaryDir also removes the installed tree from disk.
    static void TearDownTestSuite() { delete destination; }

    static QString installed(const QString& path) { return destination->path() + "/usr/" + path; }

    static inline QTemporaryDir* destination = nullptr;
};

} // namespace

TEST_F(InstallTreeTest, HoldsExactlyTheProgramsFiles)
{
    // Both lists are sorted and relative to the prefix, so a missing file fails the comparison
    // just as an extra one does.
    EXPECT_EQ(filesBelow(destination->path() + "/usr"), expectedInstalledFiles());
    EXPECT_TRUE(QFileInfo(installed("bin/tidewell")).isExecutable());
}

TEST_F(InstallTreeTest, DesktopEntryAndMetainfoAreValid)
{
    const QString entry = installed("share/applications/com.cobaltreed.Tidewell.desktop");
    CapturedCommand result = runCaptured("desktop-file-validate", {entry});
    EXPECT_EQ(result.code, 0) << result.all().toStdString();
    // The validator can print hints and still exit with 0, so the exit code alone would let them
    // through.
    EXPECT_TRUE(result.all().isEmpty()) << result.all().toStdString(); // no hints either

    result = runCaptured("appstreamcli",
        {"validate", "--no-net", installed("share/metainfo/com.cobaltreed.Tidewell.metainfo.xml")});
    EXPECT_EQ(result.code, 0) << result.all().toStdString();
    // The whole tree: the metainfo's launchable names the installed desktop entry, which names an icon.
    result = runCaptured("appstreamcli", {"validate-tree", "--no-net", destination->path()});
    EXPECT_EQ(result.code, 0) << result.all().toStdString();

    QSettings desktop(entry, QSettings::IniFormat);
    const QString icon = desktop.value("Desktop Entry/Icon").toString();
    EXPECT_EQ(icon, "com.cobaltreed.Tidewell");
    // The entry gives a bare icon name for theme lookup, hence the folder and suffix added here.
    EXPECT_TRUE(QFile::exists(installed("share/icons/hicolor/scalable/apps/" + icon + ".svg")));
}

TEST_F(InstallTreeTest, MetainfoNamesThisVersion)
{
    QFile file(installed("share/metainfo/com.cobaltreed.Tidewell.metainfo.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString newest;
    // Stops at the first release that has a version, so the metainfo must list the current one on
    // top. Malformed XML also ends the loop, leaving `newest` empty.
    while (newest.isEmpty() && !xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("release"))
            newest = xml.attributes().value("version").toString();
    }
    EXPECT_EQ(newest, TIDEWELL_VERSION);
}

TEST_F(InstallTreeTest, IconsAreRenderedAtEverySize)
{
    for (int size : iconSizes) {
        SCOPED_TRACE(size);
        const QImage icon(installed(
            QStringLiteral("share/icons/hicolor/%1x%1/apps/com.cobaltreed.Tidewell.png").arg(size)));
        // An icon that is missing or unreadable loads as a null 0x0 image and stops the test here,
        // before any pixel is read.
        ASSERT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0); // the rounded corner stays transparent
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    }
}

TEST_F(InstallTreeTest, ManPageAndChangelogAreCompressedText)
{
    CapturedCommand page = runCaptured("gzip", {"-dc", installed("share/man/man1/tidewell.1.gz")});
    ASSERT_EQ(page.code, 0);
    EXPECT_TRUE(page.out.startsWith(".TH TIDEWELL 1 ")) << page.out.left(80).toStdString();
    for (const char* section : {".SH SYNOPSIS", ".SH OPTIONS", ".SH FILES", ".SH ENVIRONMENT"})
        EXPECT_TRUE(page.out.contains(section)) << section;
    // The search runs on the roff source, where an option's dashes are escaped: `--help` stands
    // there as `\-\-help`.
    for (const char* named : {"\\-\\-help", "\\-\\-version", "\\-\\-autostart", "macs.json", "XDG_DATA_HOME",
             "XDG_CONFIG_HOME", "TERMINAL", "LANG"})
        EXPECT_TRUE(page.out.contains(named)) << named;
    // man itself finds nothing to warn about.
    const CapturedCommand rendered = runCaptured(
        "man", {"--warnings", "-l", installed("share/man/man1/tidewell.1.gz")}, {"MANWIDTH=80"});
    // Warnings go to stderr and need not change the exit code, so both are checked.
    EXPECT_EQ(rendered.code, 0);
    EXPECT_TRUE(rendered.err.isEmpty()) << rendered.err.toStdString();

    const CapturedCommand changelog
        = runCaptured("gzip", {"-dc", installed("share/doc/tidewell/changelog.gz")});
    EXPECT_TRUE(changelog.out.startsWith("tidewell (" TIDEWELL_VERSION ") ")) << changelog.out.toStdString();
}
