// Once the viewer windows that used a password have closed, no copy of it is left in this process's
// memory, freed or not: signed in through the form with "Remember password" against a real Xvnc, then
// connected again with what the real keyring (on a private bus) gives back. The process's own heap
// and anonymous writable mappings (thread stacks among them) are read through /proc/self/mem.
#include "platform/LibsecretStore.h"
#include "support/PrivateKeyring.h"
#include "support/XvncServer.h"
#include "support/fakes/RecordingSystemLog.h"
#include "viewer/ViewerContent.h"
#include "viewer/ViewerSession.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

TEST(ViewerPasswordMemory, RunsAgainstAPrivateKeyring)
{
    privatekeyring::expectInnerRunPasses("ViewerPasswordInMemory.*", "ViewerPasswordInMemory");
}

// Where the byte patterns occur (by their index) in the heap and the anonymous writable mappings of
// this process, as "mapping+offset" texts. The patterns themselves must live on the main thread's
// stack, which is not read. Mappings of more than 128 MiB are left out: they are sanitizer shadows,
// while glibc's arenas hold at most 64 MiB and nothing here allocates more than a few.
class MemoryScan {
public:
    MemoryScan()
    {
        // A buffer of its own, outside the heap and left out of the scan.
        m_buffer = static_cast<char*>(
            mmap(nullptr, bufferSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    }
    ~MemoryScan() { munmap(m_buffer, bufferSize); }

    std::vector<std::string> find(const std::vector<std::span<const char>>& patterns) const
    {
        std::vector<std::string> hits;
        FILE* maps = std::fopen("/proc/self/maps", "re");
        const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
        if (!maps || mem < 0 || m_buffer == MAP_FAILED) {
            hits.push_back("cannot read this process's memory");
            return hits;
        }
        unsigned long start = 0, end = 0;
        char perms[8] = {};
        char path[512];
        char line[1024];
        while (std::fgets(line, sizeof line, maps)) {
            path[0] = 0;
            if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s %511s", &start, &end, perms, path) < 3)
                continue;
            const std::string name = path;
            if (perms[0] != 'r' || perms[1] != 'w' || !(name.empty() || name == "[heap]")
                || end - start > (128ul << 20))
                continue;
            // The kernel may have merged the buffer into a neighbouring mapping: its range is skipped.
            const auto buffer = reinterpret_cast<unsigned long>(m_buffer);
            const Mapping mapping {mem, start, name.empty() ? "anon" : "heap"};
            mapping.scan(start, std::clamp(buffer, start, end), m_buffer, patterns, hits);
            mapping.scan(std::clamp(buffer + bufferSize, start, end), end, m_buffer, patterns, hits);
        }
        ::close(mem);
        std::fclose(maps);
        return hits;
    }

private:
    static constexpr size_t bufferSize = 4 << 20;

    struct Mapping {
        int mem;
        unsigned long start;
        const char* kind;

        // Reads [from, to) in chunks that overlap by a pattern's length, so nothing is missed at their seams.
        void scan(unsigned long from, unsigned long to, char* buffer,
            const std::vector<std::span<const char>>& patterns, std::vector<std::string>& hits) const
        {
            size_t longest = 0;
            for (const auto& p : patterns)
                longest = std::max(longest, p.size());
            for (unsigned long at = from; at < to;) {
                const size_t want = std::min<unsigned long>(bufferSize, to - at);
                const ssize_t got = ::pread(mem, buffer, want, off_t(at));
                if (got <= 0)
                    return;
                for (size_t n = 0; n < patterns.size(); ++n) {
                    const char* found = buffer;
                    const char* last = buffer + got;
                    while ((found = static_cast<const char*>(memmem(
                                found, size_t(last - found), patterns[n].data(), patterns[n].size())))) {
                        char where[64];
                        std::snprintf(where, sizeof where, "pattern %zu in %s+0x%lx", n, kind,
                            at + (found - buffer) - start);
                        hits.push_back(where);
                        ++found;
                    }
                }
                if (size_t(got) < want || at + size_t(got) >= to)
                    return;
                at += size_t(got) - (longest - 1);
            }
        }
    };

    char* m_buffer;
};

class ViewerPasswordInMemory : public privatekeyring::Suite {
protected:
    // Signs in with a password of `length` characters no one else has (random letters and digits and
    // an "é", so UTF-8 and Latin-1 differ), connects again with what the keyring gives back, closes both
    // windows and scans. The password and its three encodings live on this stack only. Xvnc checks
    // just the first 8 characters, which are all it is given: the whole password exists only as typed.
    void signInAgainAndClose(int length)
    {
        constexpr int longest = 32;
        ASSERT_LE(length, longest);
        char16_t typed[longest];
        const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int i = 0; i < length; ++i)
            typed[i] = char16_t(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
        typed[10] = u'\u00E9';
        char utf16[2 * longest], latin1[longest], utf8[longest + 1];
        int u = 0;
        for (int i = 0; i < length; ++i) {
            utf16[2 * i] = char(typed[i] & 0xFF);
            utf16[2 * i + 1] = char(typed[i] >> 8);
            latin1[i] = char(typed[i]);
            if (typed[i] < 0x80) {
                utf8[u++] = char(typed[i]);
            } else {
                utf8[u++] = char(0xC0 | typed[i] >> 6);
                utf8[u++] = char(0x80 | (typed[i] & 0x3F));
            }
        }
        const std::vector<std::span<const char>> encodings {
            {utf16, size_t(2 * length)}, {latin1, size_t(length)}, {utf8, size_t(u)}};

        XvncServer xvnc(XvncServer::Options {"800x600", QString::fromUtf16(typed, 8)});
        ASSERT_TRUE(xvnc.ok()) << xvnc.error().toStdString();
        Mac mac = Mac::makeNew();
        mac.name = "Xvnc";
        mac.address = "127.0.0.1";
        mac.user = "tester";
        mac.screen.port = xvnc.port();
        RecordingSystemLog log;
        const auto open = [&] {
            return std::make_unique<ViewerContent>(mac, 0, ViewerDependencies {&secrets, &log});
        };

        auto first = open();
        first->show();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return first->session()->phase() == Phase::needsPassword(false); }, 20000));
        auto* field = first->findChild<QLineEdit*>("signInPassword");
        ASSERT_NE(field, nullptr);
        for (int i = 0; i < length; ++i) {
            const QChar c(typed[i]);
            const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_Eacute;
            QTest::sendKeyEvent(QTest::Click, field, key, c, Qt::NoModifier);
        }
        QTest::mouseClick(first->findChild<QPushButton*>("signInConnect"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first->session()->phase() == Phase::live(); }, 20000))
            << first->session()->phase().message().value_or("").toStdString();
        // The scan sees what is there: the session holds the password while it may need it again.
        EXPECT_FALSE(scan.find(encodings).empty());
        first.reset();

        // The keyring gives it back to the next window, which connects with it.
        auto second = open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return second->session()->phase() == Phase::live(); }, 20000))
            << second->session()->phase().message().value_or("").toStdString();
        second.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();

        std::string where;
        for (const std::string& hit : scan.find(encodings))
            where += hit + " ";
        EXPECT_TRUE(where.empty()) << where;
    }

    LibsecretStore secrets;
    const MemoryScan scan;
};

TEST_F(ViewerPasswordInMemory, NoCopyOutlivesTheViewerWindows)
{
    // 12 characters fit inside a standard string object (its short-string buffer), 20 do not.
    for (const int length : {12, 20}) {
        SCOPED_TRACE(length);
        signInAgainAndClose(length);
    }
}

} // namespace
