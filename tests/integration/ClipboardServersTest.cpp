// Clipboard text several times in one session against the libvncserver family of servers: both ways
// with a small recording server built on libvncserver itself, and to x11vnc on a private Xvfb. (Xvnc is tried
// through the whole viewer in ViewerXvncTest.) Each message after the first is where a zlib stream
// carried over from an earlier one would break.
#include "support/QtPrinters.h"
#include "support/RecordingVncServer.h"
#include "support/SpawnedProcess.h"
#include "support/TestProcess.h"
#include "support/XvfbDisplay.h"
#include "support/rfb/RecordingDelegate.h"

#include "rfb/Connection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QStringList localTexts {QString::fromUtf8("Gr\u00FC\u00DFe \u2713\nzweite Zeile"), "second",
    QString::fromUtf8("\u65E5\u672C \u20AC")};

// A connection whose received clipboard texts the test thread can read.
struct Client {
    explicit Client(uint16_t port)
    {
        rfb::ConnectionSettings settings;
        settings.hostName = "127.0.0.1";
        settings.port = port;
        connection = std::make_unique<rfb::Connection>(settings);
        connection->setClipboardHandler([this](const std::string& utf8) {
            delegate.record([&] { received.push_back(QString::fromStdString(utf8)); });
        });
        connection->setDelegate(&delegate);
        connection->connect();
    }
    ~Client() { connection->clearDelegate(); }

    // Waits for the first update: the server's clipboard caps come before it, and text sent before
    // them would go as Latin-1.
    bool live()
    {
        return delegate.waitUntil([&] { return !delegate.updates.empty(); }, std::chrono::seconds(20));
    }
    bool ended()
    {
        std::lock_guard lock(delegate.mutex());
        return !delegate.states.empty() && delegate.states.back().status == rfb::Status::disconnected;
    }
    QStringList receivedTexts()
    {
        std::lock_guard lock(delegate.mutex());
        return received;
    }

    rfbtest::RecordingDelegate delegate;
    QStringList received;
    std::unique_ptr<rfb::Connection> connection;
};

TEST(ClipboardWithLibvncserver, TextCrossesBothWaysMessageAfterMessage)
{
    RecordingVncServer server;
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    Client client(server.port());
    ASSERT_TRUE(client.live());
    for (int i = 0; i < localTexts.size(); ++i) {
        client.connection->sendClipboardText(localTexts[i].toStdString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.receivedClipboard().size() > i; }, 20000))
            << server.lines().join('\n').toStdString();
    }
    // libvncserver hands the text on as it came over the wire: CR LF line ends and a closing NUL.
    QStringList onTheWire;
    for (QString text : localTexts)
        onTheWire << text.replace("\n", "\r\n") + QChar(0);
    EXPECT_EQ(server.receivedClipboard(), onTheWire);

    const QStringList remoteTexts {QString::fromUtf8("vom Server \u2713"), "noch einer", "und \u00E4 dritter"};
    for (int i = 0; i < remoteTexts.size(); ++i) {
        server.sendClipboard(remoteTexts[i]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.receivedTexts().size() > i; }, 20000)) << i;
    }
    EXPECT_EQ(client.receivedTexts(), remoteTexts);
    EXPECT_FALSE(client.ended());
}

// x11vnc serving a private Xvfb on a free loopback port; stopped by its process id.
class X11vnc {
public:
    X11vnc()
    {
        if (!m_xvfb.ok()) {
            m_error = m_xvfb.error();
            return;
        }
        const int port = freeLoopbackPort();
        const QString log = m_dir.filePath("x11vnc.log");
        if (!m_process.start("x11vnc",
                {"-display", m_xvfb.display(), "-rfbport", QString::number(port), "-localhost", "-nopw", "-forever",
                    "-shared", "-noipv6"},
                {}, log)) {
            m_error = "x11vnc did not start";
            return;
        }
        if (!QTest::qWaitFor([&] { return logText().contains("PORT=" + QString::number(port)); }, 20000)) {
            m_error = "x11vnc does not listen: " + logText();
            return;
        }
        m_port = uint16_t(port);
    }
    bool ok() const { return m_port != 0; }
    QString error() const { return m_error; }
    uint16_t port() const { return m_port; }
    QString display() const { return m_xvfb.display(); }
    QString logText() const
    {
        QFile file(m_dir.filePath("x11vnc.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    XvfbDisplay m_xvfb {"640x480x24"};
    SpawnedProcess m_process;
    QString m_error;
    uint16_t m_port = 0;
};

TEST(ClipboardWithX11vnc, LocalTextTimeAfterTimeKeepsTheSession)
{
    X11vnc server;
    ASSERT_TRUE(server.ok()) << server.error().toStdString();
    {
        Client client(server.port());
        ASSERT_TRUE(client.live());
        for (const QString& text : localTexts)
            client.connection->sendClipboardText(text.toStdString());
        // x11vnc reads its client's messages in order: a screen change it sends after them means it
        // took every one and still serves this session.
        ASSERT_EQ(runCommand("xsetroot", {"-solid", "#3366cc"}, nullptr, 10000, {"DISPLAY=" + server.display()}), 0);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const auto framebuffer = client.connection->framebuffer();
                const auto picture = framebuffer ? framebuffer->picture() : nullptr;
                return picture && picture->width > 100 && picture->pixels[100] == 0xFF3366CCu;
            },
            20000))
            << server.logText().toStdString();
        EXPECT_FALSE(client.ended()) << server.logText().toStdString();
    }
    // Its statistics, written when the client goes, count our clipboard caps and the three texts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.logText().contains("Statistics"); }, 20000))
        << server.logText().toStdString();
    EXPECT_TRUE(server.logText().contains(QRegularExpression("ClientCutText\\s*:\\s*4 \\|")))
        << server.logText().toStdString();
    EXPECT_FALSE(server.logText().contains("inflation error")) << server.logText().toStdString();
}

} // namespace
