// A Mac's row in the tray panel: what it shows for the record and the availability, and what its buttons do.
#include "ui/menu/MacRow.h"

#include "model/AddressRules.h"
#include "model/ListFile.h"
#include "store/MacStore.h"
#include "support/NetworkNamespace.h"
#include "support/QtPrinters.h"
#include "support/TemporaryListFile.h"
#include "support/TestProcess.h"
#include "support/fakes/FakeUrlOpener.h"
#include "support/fakes/RecordingMenuActions.h"
#include "ui/common/TextStyle.h"
#include "ui/menu/RowButton.h"
#include "ui/menu/StatusDot.h"

#include <QLabel>
#include <QPainter>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Every address here is on loopback: the store probes set-up Macs as soon as it exists.
Mac makeMac(const QString& name, const QString& address)
{
    Mac mac = Mac::makeNew();
    mac.name = name;
    mac.address = address;
    return mac;
}

QStringList buttonNames(const QWidget& row, const QString& holderName)
{
    const auto* holder = row.findChild<QWidget*>(holderName);
    // A missing holder gives a marker instead of an empty list, so that a row without the stack
    // and a row whose stack has no buttons compare as different: {"<no serviceButtons>"} against
    // {}.
    if (!holder)
        return {"<no " + holderName + ">"};
    QStringList names;
    // The buttons come in the order of the child lists, not by their place on the screen, and that
    // is the order the expected lists are compared with.
    for (const auto* button : holder->findChildren<QPushButton*>())
        names.append(button->text());
    return names;
}

// Gives each test a store that reads its Macs from a temporary list file and opens URLs through a
// fake that records them. A MacRow is built on the store by reference, so a row from an earlier
// storeWith call must be gone before the next call replaces the store.
class MacRowTest : public ::testing::Test {
protected:
    // A store that starts with `macs`, so its first probe pass (which begins at once) covers them.
    MacStore& storeWith(const QList<Mac>& macs)
    {
        // The old store goes before the file is rewritten. With the assignment below alone, the
        // new store would be built while the old one was still alive, and two stores would share
        // one list file.
        m_store.reset();
        m_file.write(writeMacList(macs));
        m_store = std::make_unique<MacStore>(storeOptions());
        return *m_store;
    }
    MacStoreOptions storeOptions()
    {
        MacStoreOptions options = m_file.options();
        options.urlOpener = &urlOpener;
        return options;
    }

    // Members are destroyed in reverse order, so m_store, declared last, goes first. Its options
    // point at urlOpener and at the temporary file, which therefore have to be declared above it.
    TemporaryListFile m_file;
    FakeUrlOpener urlOpener;
    RecordingMenuActions actions;
    std::unique_ptr<MacStore> m_store;
};

struct RowCase {
    const char* what;
    Mac mac;
    QString title;
    QString status;
    QStringList serviceButtons; // "<no serviceButtons>" when the stack is absent
    QStringList pinnedButtons; // "<no pinnedScreenButtons>" when the stack is absent
};

// Works on its own copy and returns it, so a changed Mac can be built in one expression and kept
// const.
Mac with(Mac mac, const std::function<void(Mac&)>& change)
{
    change(mac);
    return mac;
}

// These must match the text buttonNames builds from the holder's object name, or the cases without
// a stack fail.
const QString noServices = "<no serviceButtons>";
const QString noPinned = "<no pinnedScreenButtons>";

// An expected list of {} means the stack exists but holds no button, as in the case with no
// services; {noServices} means there is no stack at all. The Macs with two and four pinned screens
// also expect one further button, "All screens", at the end.
std::vector<RowCase> rowCases()
{
    return {
        {"a new Mac has no title, no status and no buttons, even with pinned screens",
            with(Mac::makeNew(), [](Mac& m) { m.pinnedScreens = 3; }), "New Mac", "Not set up", {noServices},
            {noPinned}},
        {"a name of spaces falls back to the host", makeMac("   ", "me@127.0.0.1"), "127.0.0.1", "Checking…",
            {"Screen", "SSH", "Files"}, {noPinned}},
        {"an invalid user name means not set up",
            with(makeMac("Studio", "127.0.0.1"),
                [](Mac& m) {
                    m.user = "-ada";
                    m.pinnedScreens = 1;
                }),
            "Studio", "Not set up", {noServices}, {noPinned}},
        {"no services: an empty service stack but the pinned screens",
            with(makeMac("Studio", "127.0.0.1"),
                [](Mac& m) {
                    m.screen.enabled = m.ssh.enabled = m.files.enabled = false;
                    m.pinnedScreens = 2;
                }),
            "Studio", "No services enabled", {}, {"Screen 1", "Screen 2", "All screens"}},
        {"services keep the order screen, ssh, files",
            with(makeMac("Studio", "127.0.0.1"),
                [](Mac& m) {
                    m.screen.enabled = false;
                    m.pinnedScreens = 4;
                }),
            "Studio", "Checking…", {"SSH", "Files"}, {"Screen 1", "Screen 2", "Screen 3", "Screen 4", "All screens"}},
    };
}
} // namespace

TEST_F(MacRowTest, ShowsTheRecordAsTheRulesSay)
{
    for (const RowCase& c : rowCases()) {
        SCOPED_TRACE(c.what);
        MacStore& store = storeWith({c.mac});
        // The row lives for one pass of the loop, so it is destroyed before the next storeWith
        // call resets the store it refers to.
        MacRow row(store, c.mac, actions);
        EXPECT_EQ(row.findChild<QLabel*>("rowTitle")->text(), c.title);
        EXPECT_EQ(row.findChild<QLabel*>("statusWord")->text(), c.status);
        // The test runs no event loop between making the store and these checks, so no probe
        // result has been delivered yet. That is why a set-up Mac still reads "Checking…" and the
        // dot is gray in every case.
        EXPECT_EQ(row.findChild<StatusDot*>("statusDot")->color(), namedColor(NamedColor::gray));
        EXPECT_EQ(buttonNames(row, "serviceButtons"), c.serviceButtons);
        EXPECT_EQ(buttonNames(row, "pinnedScreenButtons"), c.pinnedButtons);
        for (auto* button : row.findChildren<QPushButton*>())
            EXPECT_TRUE(button->isEnabled());
    }
}

TEST_F(MacRowTest, DotAndWordFollowTheAvailabilityPoll)
{
    QTcpServer listener;
    // Port 0 lets the system pick a free port, which serverPort() then reports. Listening is
    // enough for a connection to succeed; the test never has to answer on it.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    // With SSH and files off, the status depends on the screen port alone. The inner lambda copies
    // port, because the outer call has returned by the time `with` runs it.
    const auto onlyScreenOn = [](int port) {
        return [port](Mac& m) {
            m.ssh.enabled = m.files.enabled = false;
            m.screen.port = port;
        };
    };
    const Mac open = with(makeMac("Open", "127.0.0.1"), onlyScreenOn(listener.serverPort()));
    const Mac closed = with(makeMac("Closed", "127.0.0.1"), onlyScreenOn(freeLoopbackPort()));
    MacStore& store = storeWith({open, closed});
    MacRow openRow(store, open, actions);
    MacRow closedRow(store, closed, actions);

    const auto status = [](const MacRow& row) { return row.findChild<QLabel*>("statusWord")->text(); };
    // qWaitFor keeps the event loop running so that probe results can arrive. Both words are
    // awaited together because either Mac may be answered first.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return status(openRow) == "Online" && status(closedRow) == "Not reachable"; }, 10000))
        << status(openRow).toStdString() << " / " << status(closedRow).toStdString();
    EXPECT_EQ(openRow.findChild<StatusDot*>("statusDot")->color(), namedColor(NamedColor::green));
    EXPECT_EQ(closedRow.findChild<StatusDot*>("statusDot")->color(), namedColor(NamedColor::orange));
    // The word stays short; the tooltip says why and what to try.
    EXPECT_EQ(closedRow.toolTip(), "Closed refused Screen Sharing: is it switched on in the Mac's Sharing settings?");
    EXPECT_EQ(openRow.toolTip(), "");
    // A service that was last seen down still opens (the store explains in its hint).
    auto* screen = closedRow.findChild<QPushButton*>("service-screen");
    EXPECT_TRUE(screen->isEnabled());
    screen->click();
    // Exactly one URL: the click is passed on although the last probe failed, and it opens nothing
    // twice.
    EXPECT_EQ(urlOpener.opened.size(), 1);
}

TEST_F(MacRowTest, AWakeButtonShowsOnlyWhileAMacWithAWakeAddressIsNotReachable)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const auto screenOn = [](int port, const QString& wake) {
        return [port, wake](Mac& m) {
            m.ssh.enabled = m.files.enabled = false;
            m.screen.port = port;
            m.wakeAddress = wake;
        };
    };
    // The three Macs separate the two conditions: Asleep has a wake address and a closed port,
    // Awake has an address and an open port, and Unknown has a closed port but no address. Only
    // the first may show the button.
    const Mac asleep = with(makeMac("Asleep", "127.0.0.1"), screenOn(freeLoopbackPort(), "A4:83:E7:0B:1C:FF"));
    const Mac awake = with(makeMac("Awake", "127.0.0.1"), screenOn(listener.serverPort(), "A4:83:E7:0B:1C:FE"));
    const Mac unknown = with(makeMac("Unknown", "127.0.0.1"), screenOn(freeLoopbackPort(), {}));
    MacStore& store = storeWith({asleep, awake, unknown});
    MacRow asleepRow(store, asleep, actions);
    MacRow awakeRow(store, awake, actions);
    MacRow unknownRow(store, unknown, actions);
    // isVisible() is false for every child of a window that is not shown. Without this step the
    // EXPECT_FALSE checks would prove nothing and the wait for the button could not succeed.
    for (MacRow* row : {&asleepRow, &awakeRow, &unknownRow})
        row->show();
    const auto wake = [](const MacRow& row) { return row.findChild<QPushButton*>("wakeButton"); };
    // Without a wake address the button is not even created, whereas the other two rows have it
    // hidden. The checks on those rows dereference the pointer and rely on that.
    EXPECT_EQ(wake(unknownRow), nullptr);
    EXPECT_FALSE(wake(asleepRow)->isVisible()) << "not before a pass found it unreachable";
    ASSERT_TRUE(QTest::qWaitFor([&] { return wake(asleepRow)->isVisible(); }, 10000));
    EXPECT_FALSE(wake(awakeRow)->isVisible());
    // Asleep shows its wake button at this point and Awake does not, so the button must not make a
    // row taller.
    EXPECT_EQ(asleepRow.sizeHint().height(), awakeRow.sizeHint().height()) << "one shape, one height";

    // The packet goes out on every network there is, so only the test runner's private namespace may
    // send it; there only loopback exists, so there is no network to send it on: the hint says so.
    if (!inPrivateNetworkNamespace())
        GTEST_SKIP() << "the rest sends a wake-up packet: only in scripts/test's private network namespace";
    // GTEST_SKIP returns from the test, so the click is reached only inside the private namespace.
    // The checks above have run in either case.
    wake(asleepRow)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.hint().has_value(); }, 10000));
    // Only the start is compared, since the reason after the colon is not fixed here.
    EXPECT_TRUE(store.hint()->startsWith("Asleep could not be woken: ")) << store.hint()->toStdString();
}

TEST_F(MacRowTest, ServiceButtonsAreNamedForScreenReadersWithAnEnDash)
{
    // The spaces around the name are there on purpose: the accessible names below carry it
    // trimmed.
    const Mac mac = with(makeMac("  Studio  ", "127.0.0.1"), [](Mac& m) { m.pinnedScreens = 1; });
    MacRow row(storeWith({mac}), mac, actions);
    EXPECT_EQ(row.findChild<QPushButton*>("service-screen")->accessibleName(), "Screen Sharing – Studio");
    EXPECT_EQ(row.findChild<QPushButton*>("service-ssh")->accessibleName(), "Remote Login – Studio");
    EXPECT_EQ(row.findChild<QPushButton*>("service-files")->accessibleName(), "File Sharing – Studio");
    // No label of its own: screen readers read the title.
    EXPECT_EQ(row.findChild<QPushButton*>("pinned-0")->accessibleName(), "");
}

TEST_F(MacRowTest, ServiceButtonsOpenTheServiceAndScreenButtonsTheirSlot)
{
    const Mac mac = with(makeMac("Studio", "127.0.0.1"), [](Mac& m) {
        m.user = "ada";
        m.ssh.port = 2222;
        m.pinnedScreens = 2;
    });
    MacRow row(storeWith({mac}), mac, actions);
    row.show();
    QTest::mouseClick(row.findChild<QPushButton*>("service-ssh"), Qt::LeftButton);
    QTest::mouseClick(row.findChild<QPushButton*>("service-files"), Qt::LeftButton);
    QStringList opened;
    for (const QUrl& url : urlOpener.opened)
        opened.append(url.toString());
    // The URLs stand in the order of the clicks. The user name goes into both, while the port set
    // on SSH appears only in the ssh URL.
    EXPECT_EQ(opened, (QStringList {"ssh://ada@127.0.0.1:2222", "smb://ada@127.0.0.1"}));

    QTest::mouseClick(row.findChild<QPushButton*>("pinned-1"), Qt::LeftButton);
    QTest::mouseClick(row.findChild<QPushButton*>("pinned-1"), Qt::LeftButton);
    const QPair<QUuid, int> slot1 {mac.id, 1};
    // Slots count from 0, so with two pinned screens "pinned-1" is the second and last one. Two
    // clicks must give two requests; the row does not merge them.
    EXPECT_EQ(actions.viewersOpened, (QList<QPair<QUuid, int>> {slot1, slot1}));
    QTest::mouseClick(row.findChild<QPushButton*>("allScreens"), Qt::LeftButton);
    EXPECT_EQ(actions.allScreensOpened, QList<QUuid> {mac.id});
}

TEST_F(MacRowTest, ButtonsShareTheRowWidthEqually)
{
    const Mac mac = with(makeMac("Studio", "127.0.0.1"), [](Mac& m) { m.pinnedScreens = 2; });
    MacRow row(storeWith({mac}), mac, actions);
    row.setFixedWidth(322);
    row.show();
    // The layout hands out its widths while events are processed, so they are read only after
    // this.
    QCoreApplication::processEvents();
    const int screen = row.findChild<QPushButton*>("service-screen")->width();
    // One pixel of tolerance, because a width that does not divide by three leaves some buttons a
    // pixel wider than others.
    EXPECT_NEAR(row.findChild<QPushButton*>("service-ssh")->width(), screen, 1);
    EXPECT_NEAR(row.findChild<QPushButton*>("service-files")->width(), screen, 1);
    // The right side is 322 - 20 - 12 - 3 = 287, so each of the three equal buttons must be at
    // least 96 wide.
    EXPECT_GT(screen * 3, 322 - 2 * 10 - 2 * 6 - 3); // they fill the row
    EXPECT_NEAR(row.findChild<QPushButton*>("pinned-0")->width(),
        row.findChild<QPushButton*>("pinned-1")->width(), 1);
}

// What `label` paints, without a background, next to what its font and colour draw of `text`.
std::pair<QImage, QImage> paintedAndDrawn(QLabel* label, const QString& text)
{
    // Both images have the label's size, the same format and a transparent start, so comparing
    // them compares nothing but the painted text.
    QImage painted(label->size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    // The flags leave out DrawWindowBackground, which would fill the picture and make it differ
    // from the plain drawing.
    label->render(&painted, {}, {}, QWidget::DrawChildren);
    QImage drawn(label->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setFont(label->font());
    painter.setPen(label->palette().color(label->foregroundRole()));
    // Font, pen, rectangle and alignment all come from the label, so a difference between the two
    // pictures points to the characters or their order.
    painter.drawText(label->contentsRect(), int(label->alignment()), text);
    return {painted, drawn};
}

TEST_F(MacRowTest, NamesFromOutsideAreDrawnAsTheirCharactersInStoredOrder)
{
    const struct {
        QString stored;
        QString shown;
    } cases[] = {
        {QString::fromUtf16(u"\u202Eevil.exe"), "evil.exe"}, // an override would draw "exe.live"
        {"Tom & Jerry", "Tom & Jerry"},
        {"Mac\nmini\tPro", "Mac mini Pro"},
        {QString::fromUtf16(u"R\u2067&\u2069D\u200F"), "R&D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const Mac mac = makeMac(c.stored, "127.0.0.1");
        MacRow row(storeWith({mac}), mac, actions);
        row.setFixedWidth(322);
        row.show();
        QCoreApplication::processEvents();
        auto* title = row.findChild<QLabel*>("rowTitle");
        auto* status = row.findChild<QLabel*>("statusWord");
        // Pixels are compared rather than text(), because a direction control alters the order in
        // which characters are drawn, which the string itself does not show.
        const auto [titlePainted, titleDrawn] = paintedAndDrawn(title, c.shown);
        EXPECT_EQ(titlePainted, titleDrawn);
        // The status word (whatever the first probe said) keeps its own reading and place, under the title.
        const auto [statusPainted, statusDrawn] = paintedAndDrawn(status, status->text());
        EXPECT_EQ(statusPainted, statusDrawn);
        EXPECT_TRUE(QStringList({"Checking…", "Not reachable"}).contains(status->text()))
            << status->text().toStdString();
        // Both points are mapped to the row's coordinates. (0, height) is the title's lower edge,
        // so the status word has to start there or below.
        EXPECT_GE(status->mapTo(&row, QPoint()).y(), title->mapTo(&row, QPoint(0, title->height())).y());
        EXPECT_EQ(
            row.findChild<QPushButton*>("service-screen")->accessibleName(), "Screen Sharing – " + c.shown);
    }
}

TEST(RowButtonTest, ShrinksTheTitleBeforeTruncatingIt)
{
    RowButton button("Screen Sharing Session", "display");
    // The preferred width is taken as the one where the title fits at full scale; the three cases
    // are measured from it.
    const int full = button.sizeHint().width();
    struct Case {
        int width;
        bool shrunk;
        bool truncated;
    };
    // If full were 240, the widths would be 250, 220 and 120. The first needs no change, the
    // second must be managed by shrinking alone, and the third is too narrow even at the smallest
    // scale, so the text is cut as well.
    for (const Case c :
        {Case {full + 10, false, false}, Case {full - full / 12, true, false}, Case {full / 2, true, true}}) {
        SCOPED_TRACE(c.width);
        button.resize(c.width, button.sizeHint().height());
        const RowButton::Fit fit = button.fit();
        EXPECT_EQ(fit.scale < 1.0, c.shrunk);
        // The tiny margin allows for floating-point rounding when the scale sits at its lower
        // limit.
        EXPECT_GE(fit.scale, RowButton::smallestScale - 1e-9);
        EXPECT_EQ(fit.text != button.text(), c.truncated);
        if (c.truncated) {
            // A cut title has to be at the smallest scale already: shrinking is used up before any
            // character is dropped.
            EXPECT_DOUBLE_EQ(fit.scale, RowButton::smallestScale);
            EXPECT_TRUE(fit.text.endsWith(u'…'));
        }
    }
    // Fitting changes only what fit() returns; the button's own text stays whole.
    EXPECT_EQ(button.text(), "Screen Sharing Session");
}

TEST_F(MacRowTest, TheScreenButtonSaysWhenItGoesThroughSsh)
{
    QTcpServer ssh;
    ASSERT_TRUE(ssh.listen(QHostAddress::LocalHost, 0));
    const Mac tunnelled = with(makeMac("Studio", "127.0.0.1"), [&](Mac& m) {
        m.files.enabled = false;
        // The screen port refuses while the SSH port below listens, which is the state in which
        // the automatic setting goes through SSH.
        m.screen.port = freeLoopbackPort(); // refused
        m.ssh.port = ssh.serverPort();
        m.screenThroughSsh = ScreenTunnel::automatic;
    });
    MacStore& store = storeWith({tunnelled});
    MacRow row(store, tunnelled, actions);
    // This pointer is kept across the wait, so the row has to relabel the existing button.
    // Replacing it would leave the test with a dangling pointer.
    auto* screen = row.findChild<QPushButton*>("service-screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->text(), "Screen") << "not before a pass found the screen port closed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->text() == "Screen (SSH)"; }, 10000));
    // The visible label has the short form, "Screen (SSH)", while screen readers get the service's
    // full name and the Mac's.
    EXPECT_EQ(screen->accessibleName(), QString::fromUtf8("Screen Sharing through SSH – Studio"));
    EXPECT_TRUE(screen->toolTip().startsWith("Screen Sharing through SSH:")) << screen->toolTip().toStdString();
}
