// A viewer against a server that floods it: cursor shapes, clipboard texts, resizes, bells and tiny
// rectangles, each sent without pause. What the flood makes the program hold stays small even while
// the main thread is busy elsewhere, the main thread keeps answering, and the newest of each kind wins.

#include "platform/SystemLog.h"
#include "support/ResidentMemory.h"
#include "support/fakes/FakeSecretStore.h"
#include "support/rfb/FloodingServer.h"
#include "viewer/ViewerSession.h"
#include "viewer/ViewerView.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

namespace {

using namespace rfbtest;

// What one flood may add to the resident set: a few of its largest messages in their decoded forms.
constexpr int64_t floodAllowance = 32LL << 20;

const Bytes floodOver = flood::cutText("flood over");

// A layout flood logs every layout; the journal, not this program, keeps the entries.
class ForgettingLog final : public SystemLog {
    void info(const QString&, const QString&, const QString&) override { }
};

// Sanitizers keep freed memory for a while and run several times slower: under them the floods are
// shorter and the resident set is not held to the allowance.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool countsMemory = false;
constexpr uint64_t shortenedBy = 20;
#else
constexpr bool countsMemory = true;
constexpr uint64_t shortenedBy = 1;
#endif

struct Flood {
    flood::Kind kind;
    // While the main thread does not run, the server gets this many messages on their way: far more
    // than the allowance if what each one brings were kept.
    uint64_t whileHeld;
    std::function<void(const ViewerSession&)> checkNewest = [](const ViewerSession&) {};
};

const std::vector<Flood>& floods()
{
    static const std::vector<Flood> all = [] {
        const std::vector<flood::Kind> kinds = flood::kinds();
        const auto kind = [&](const std::string& name) {
            return *std::find_if(
                kinds.begin(), kinds.end(), [&](const flood::Kind& k) { return k.name == name; });
        };
        return std::vector<Flood> {
            {kind("cursor shapes"), 600,
                [](const ViewerSession& s) {
                    ASSERT_TRUE(s.cursor());
                    EXPECT_EQ(std::pair(s.cursor()->hotX, s.cursor()->hotY), std::pair(200, 100));
                }},
            {kind("Latin-1 clipboard texts"), 100},
            {kind("extended clipboard texts"), 40},
            {kind("resizes"), 10'000, // 640,000 resizes
                [](const ViewerSession& s) {
                    EXPECT_EQ(s.current(), (ScreenRect {7, 0, 0, 48, 40}));
                }},
            {kind("bells"), 20'000},
            {kind("tiny rectangles"), 2000},
        };
    }();
    return all;
}

// The resident set's growth since `before`; none where it is not counted.
int64_t grownSince(int64_t before)
{
    return countsMemory ? residentBytes() - before : 0;
}

class ViewerFlood : public ::testing::TestWithParam<size_t> { };

TEST_P(ViewerFlood, HoldsLittleKeepsTheWindowAnsweringAndEndsWithTheNewest)
{
    const Flood& flood = floods()[GetParam()];
    Bytes last = flood.kind.last;
    last.insert(last.end(), floodOver.begin(), floodOver.end());
    FloodingServer server(64, 64, flood.kind.messages, last);
    Mac mac = Mac::makeNew();
    mac.address = "127.0.0.1";
    mac.screen.port = server.port();
    FakeSecretStore secrets;
    ForgettingLog log;
    ViewerSession session(mac, 0, ViewerDependencies {&secrets, &log});
    QSignalSpy clipboard(&session, &ViewerSession::remoteClipboardChanged);
    session.signIn("admin", "pw", false);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new ViewerView(&session));
    window.resize(640, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.phase() == Phase::live(); }, 20000));

    const int64_t before = residentBytes();
    server.go();
    // The main thread busy elsewhere: what the connection hands it waits.
    ASSERT_TRUE(server.waitForSent(flood.whileHeld / shortenedBy));
    ASSERT_LT(grownSince(before), floodAllowance) << "with the main thread held";

    // A queued call reaches the main thread while the flood goes on.
    bool answered = false;
    QMetaObject::invokeMethod(
        &window, [&] { answered = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000));
    const uint64_t sentWhenAnswered = server.sent();
    ASSERT_LT(grownSince(before), floodAllowance) << "with the main thread running";
    ASSERT_TRUE(server.waitForSent(sentWhenAnswered + 1)); // still flooding

    server.finish();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !clipboard.isEmpty() && clipboard.last().at(0).toString() == "flood over"; }, 30000));
    EXPECT_EQ(session.phase(), Phase::live());
    flood.checkNewest(session);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ViewerFlood, ::testing::Range(size_t(0), floods().size()),
    [](const ::testing::TestParamInfo<size_t>& info) {
        std::string name = floods()[info.param].kind.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
