/*
 * Checks how sys::DesktopEntry parses text and how desktopEntryCountsAsDeleted judges files on
 * disk. The parsing tests pass literal text and look at value() and hidden(). The file test writes
 * entries into a temporary folder and adds a FIFO and a missing name, so it covers both a hidden
 * entry and ones that yield no contents.
 */
#include "sys/DesktopEntry.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(DesktopEntryReader, readsTheMainGroupOnly)
{
    // Name appears before the group as well, and Hidden only in a later group, so a parser that
    // ignored group headers would fail here. The spaces around the key and value and the carriage
    // return must go too.
    const sys::DesktopEntry entry = sys::DesktopEntry::parse("# comment\n"
                                                             "Name=Outside any group\n"
                                                             "[Desktop Entry]\n"
                                                             "  Name = Tidewell  \r\n"
                                                             "Exec=tidewell --tray\n"
                                                             "\n"
                                                             "[Desktop Action quit]\n"
                                                             "Hidden=true\n");
    EXPECT_EQ(entry.value("Name"), "Tidewell");
    EXPECT_EQ(entry.value("Exec"), "tidewell --tray");
    // An absent key gives nullopt, not an empty string.
    EXPECT_EQ(entry.value("Hidden"), std::nullopt);
    EXPECT_FALSE(entry.hidden());
}

// As GLib's key-file reader (GNOME's session, gio) and KDE's read it: "true" or "1", and of a key given
// twice, the last. GLib's lines end at a NUL.
TEST(DesktopEntryReader, hiddenIsTrueOrOneWithOrWithoutSpacesAndTheLastValueCounts)
{
    using namespace std::string_view_literals;
    // The entries with a NUL need the sv suffix: it keeps the literal's full length, while
    // conversion from a plain char pointer would stop at the NUL. A repeated group continues the
    // first, so true followed by false in a second [Desktop Entry] gives false.
    const std::pair<std::string_view, bool> cases[] = {
        {"[Desktop Entry]\nHidden=true\0 junk\n"sv, true},
        {"[Desktop Entry]\0 junk\nHidden=true\n"sv, true},
        {"[Desktop Entry]\nHidden=1\n", true},
        {"[Desktop Entry]\nHidden=false\nHidden=true\n", true},
        {"[Desktop Entry]\nHidden=true\n[Desktop Entry]\nHidden=false\n", false},
        {"[Desktop Entry]\nHidden=0\n", false},
        {"[Desktop Entry]\nHidden=true\n", true},
        {"[Desktop Entry]\nHidden = true\n", true},
        {"[Desktop Entry]\n\tHidden\t=\ttrue \n", true},
        {"[Desktop Entry]\nHidden=true", true},
        {"[Desktop Entry]\nHidden=false\n", false},
        {"[Desktop Entry]\nHidden=True\n", false},
        {"[Desktop Entry]\nHiddenness=true\n", false},
        {"[Desktop Entry]\n#Hidden=true\n", false},
        {"[Other]\nHidden=true\n", false},
    };
    for (const auto& [text, hidden] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(sys::DesktopEntry::parse(text).hidden(), hidden);
    }
}

TEST(DesktopEntryReader, aFileThatCannotBeReadCountsAsDeleted)
{
    QTemporaryDir dir;
    // Returns nothing because ASSERT_TRUE needs a void function. The QFile is closed on return,
    // which flushes the text before it is read back.
    const auto write = [&](const char* name, const char* text) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("shown.desktop", "[Desktop Entry]\nName=Shown\n");
    write("hidden.desktop", "[Desktop Entry]\nHidden = true\n");
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(dir.filePath("fifo.desktop").toLocal8Bit().constData(), 0600), 0);

    EXPECT_FALSE(sys::desktopEntryCountsAsDeleted(dir.filePath("shown.desktop").toStdString()));
    EXPECT_TRUE(sys::desktopEntryCountsAsDeleted(dir.filePath("hidden.desktop").toStdString()));
    EXPECT_TRUE(sys::desktopEntryCountsAsDeleted(dir.filePath("fifo.desktop").toStdString()));
    EXPECT_TRUE(sys::desktopEntryCountsAsDeleted(dir.filePath("missing.desktop").toStdString()));
    EXPECT_FALSE(sys::DesktopEntry::read(dir.filePath("fifo.desktop").toStdString()).has_value());
}

} // namespace
