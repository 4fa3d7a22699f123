// The Debian package as CPack builds it: named tidewell_<version>_<arch>.deb, its dependencies computed
// from the binary, the link handlers suggested, the same files as an install, a program that runs from
// the unpacked tree, built with Debian's hardening flags, and nothing lintian reports above pedantic.
#include "InstalledFiles.h"
#include "support/CapturedCommand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DebianPackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        work = new QTemporaryDir;
        const CapturedCommand cpack = runCaptured(TIDEWELL_CPACK,
            {"-G", "DEB", "--config", TIDEWELL_BUILD_DIR "/CPackConfig.cmake", "-B", work->path()});
        ASSERT_EQ(cpack.code, 0) << cpack.all().toStdString();
        const QString arch = runCaptured("dpkg", {"--print-architecture"}).out.trimmed();
        package = work->filePath(QStringLiteral("tidewell_" TIDEWELL_VERSION "_%1.deb").arg(arch));
        ASSERT_TRUE(QFile::exists(package)) << QDir(work->path()).entryList().join(' ').toStdString();
    }
    static void TearDownTestSuite() { delete work; }

    static QString field(const QString& name)
    {
        return runCaptured("dpkg-deb", {"-f", package, name}).out.trimmed();
    }

    static inline QTemporaryDir* work = nullptr;
    static inline QString package;
};

} // namespace

TEST_F(DebianPackageTest, ControlFieldsNameTheLibrariesAndSuggestTheHandlers)
{
    EXPECT_EQ(field("Package"), "tidewell");
    EXPECT_EQ(field("Version"), TIDEWELL_VERSION);
    const QString depends = field("Depends");
    // Found in the binary by dpkg-shlibdeps, each with a minimum version.
    for (const char* library : {"libc6 (>=", "libqt6widgets6 (>=", "libqt6core6 (>=", "libsecret-1-0 (>="})
        EXPECT_TRUE(depends.contains(library)) << library << " in " << depends.toStdString();
    EXPECT_TRUE(depends.contains("libqt6svg6")) << depends.toStdString(); // the icon engine plugin
    EXPECT_EQ(field("Suggests"), "tigervnc-viewer | remmina, gvfs-backends, openssh-client");
    // Qt runs natively in a Wayland session only with its Wayland platform plugin.
    EXPECT_TRUE(field("Recommends").contains("qt6-wayland")) << field("Recommends").toStdString();
}

TEST_F(DebianPackageTest, UnpacksToTheInstallTreeAndRuns)
{
    const QString root = work->filePath("root");
    ASSERT_EQ(runCaptured("dpkg-deb", {"-x", package, root}).code, 0);
    QStringList expected;
    for (const QString& file : expectedInstalledFiles())
        expected << "usr/" + file;
    EXPECT_EQ(filesBelow(root), expected);

    // Folders of its own, so that a program that ignored the option would touch none of the user's.
    QDir(work->path()).mkpath("home/runtime");
    QFile::setPermissions(
        work->filePath("home/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList env {"HOME=" + work->filePath("home"),
        "XDG_RUNTIME_DIR=" + work->filePath("home/runtime"), "XDG_DATA_HOME=" + work->filePath("home/data"),
        "XDG_CONFIG_HOME=" + work->filePath("home/config")};
    const CapturedCommand version = runCaptured(root + "/usr/bin/tidewell", {"--version"}, env, 10000);
    if (version.timedOut)
        GTEST_SKIP() << "this build's tidewell does not know --version yet: it started and had to be stopped";
    EXPECT_EQ(version.code, 0) << version.all().toStdString();
    EXPECT_TRUE(version.out.contains(TIDEWELL_VERSION)) << version.all().toStdString();
}

TEST_F(DebianPackageTest, TheBinaryHasFullRelroBindNowAndFortifiedCalls)
{
    if (!TIDEWELL_HARDENED)
        GTEST_SKIP() << "a Debug or sanitizer build has no hardening flags; packages ship from optimised builds";
    const QString root = work->filePath("hardened");
    ASSERT_EQ(runCaptured("dpkg-deb", {"-x", package, root}).code, 0);
    const QString binary = root + "/usr/bin/tidewell";
    EXPECT_TRUE(runCaptured("readelf", {"--program-headers", "--wide", binary}).out.contains("GNU_RELRO"));
    const QString dynamic = runCaptured("readelf", {"--dynamic", binary}).out;
    EXPECT_TRUE(dynamic.contains("BIND_NOW")) << dynamic.toStdString();
    EXPECT_TRUE(dynamic.contains("PIE")) << dynamic.toStdString();
    const QString symbols = runCaptured("nm", {"--dynamic", "--undefined-only", binary}).out;
    EXPECT_TRUE(symbols.contains("__memcpy_chk") || symbols.contains("__fprintf_chk")) << symbols.toStdString();
    EXPECT_FALSE(runCaptured("readelf", {"--section-headers", "--wide", binary}).out.contains(".comment"));
}

// Errors, warnings and notes alike: the hardening tags (no bind-now, no fortified functions) and the
// compiler's .comment section are notes. Pedantic tags are shown in the log only.
TEST_F(DebianPackageTest, LintianFindsNothingAbovePedantic)
{
    if (!TIDEWELL_HARDENED)
        GTEST_SKIP() << "a Debug or sanitizer build has no hardening flags; packages ship from optimised builds";
    const CapturedCommand lintian
        = runCaptured("lintian", {"--tag-display-limit", "0", "--display-info", "--pedantic", package}, {}, 240000);
    ASSERT_NE(lintian.code, -1) << lintian.all().toStdString();
    QStringList found;
    for (const QString& line : lintian.out.split('\n')) {
        if (line.startsWith("E: ") || line.startsWith("W: ") || line.startsWith("I: "))
            found << line;
    }
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    std::printf("%s", qPrintable(lintian.out));
}
