// The setup guide: its steps and texts, the buttons of each step and where they lead, and how its
// column wraps at any width.
#include "ui/settings/GuideView.h"

#include "SettingsFixture.h"
#include "ui/settings/GuideStep.h"
#include "ui/settings/MacEditor.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Tests the setup guide as a pane of a shown SettingsView: its texts, its buttons and its layout.
// openGuide() has to show the view first and then select the guide in the store, which makes the
// view switch panes; it returns null if the current pane is not a GuideView. Buttons are clicked
// for real, and their effects are read from the fixture's URL opener, app finder and store.
// Leaving the guide does not destroy it, so tests go on using the same pointer after they come
// back.
GuideView* openGuide(SettingsFixture& fixture, SettingsDependencies dependencies = {})
{
    SettingsView& view = fixture.showView(std::move(dependencies));
    fixture.store->setSettingsSelection(SettingsItem::guide());
    return qobject_cast<GuideView*>(view.currentPane());
}

// Sorted by position on the page, so that index 0 is the topmost step whatever order the widgets
// were created in. This needs a finished layout.
QList<GuideStep*> steps(GuideView* guide)
{
    QList<GuideStep*> found = guide->findChildren<GuideStep*>();
    std::sort(found.begin(), found.end(), [](GuideStep* a, GuideStep* b) { return a->y() < b->y(); });
    return found;
}

// Leaves hidden buttons out, as step one holds both "Get Tailscale" and the button that opens the
// installed client, and shows one of them at a time.
QStringList shownButtons(QWidget* step)
{
    QStringList texts;
    for (QAbstractButton* button : step->findChildren<QAbstractButton*>()) {
        if (isShown(button))
            texts.append(button->text());
    }
    return texts;
}

} // namespace

TEST(SetupGuide, showsFiveNumberedStepsWithTheirTextsAndButtons)
{
    SettingsFixture fixture;
    // The callback does nothing, but it has to be given: without it step three has no sharing
    // button and its list would not match.
    GuideView* guide = openGuide(fixture, {.openSharingSettings = [] {}});
    ASSERT_TRUE(guide);
    EXPECT_EQ(child<QLabel>(guide, "guideTitle")->text(), "Setup guide");

    // In the order of the page, entry i being step i + 1. An empty button list means that the step
    // must show none.
    const struct {
        const char* title;
        const char* text;
        QStringList buttons;
    } expected[] = {
        {"Install Tailscale on this computer and on your Mac",
            "Do this on this computer and on the Mac you want to reach.", {"Get Tailscale"}},
        {"Sign in with the same account",
            "Use the same account on this computer and on your Mac. Click the Tailscale icon in the tray (or "
            "run “tailscale status”): each device shows an address that starts with 100. Copy the one of the "
            "Mac you want to reach.",
            {"Tailscale admin: turn off key expiry"}},
        {"Turn on sharing on the Mac you want to reach",
            "Go to System Settings → General → Sharing and turn on Screen Sharing, Remote Login (SSH) and, "
            "if you want, File Sharing.",
            {"Open Sharing settings on this computer"}},
        {"Keep that Mac awake",
            "A sleeping Mac can't answer. In System Settings → Battery (or Energy), turn on “Wake for "
            "network access”, or prevent automatic sleeping.",
            {}},
        {"Add it in Tidewell",
            "Paste the 100… address (or the Tailscale name), type the macOS user name, then press “Test "
            "connection”. The Screen, SSH and Files buttons then work from the tray. Screen opens your VNC "
            "viewer (such as TigerVNC or Remmina), or Tidewell's own viewer when you have none. For Files, "
            "install your file manager's SMB support (gvfs-backends).",
            {"Add a Mac"}},
    };
    const QList<GuideStep*> shown = steps(guide);
    // Stops here on a wrong count, because the loop indexes the list up to 4.
    ASSERT_EQ(shown.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // Adds the step's number to the message of a failed check in this round.
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(shown[i]->number(), i + 1);
        EXPECT_EQ(child<QLabel>(shown[i], "guideStepTitle")->text(), QString::fromUtf8(expected[i].title));
        // Read as UTF-8 because the texts contain arrows and curly quotes.
        EXPECT_EQ(child<QLabel>(shown[i], "guideStepText")->text(), QString::fromUtf8(expected[i].text));
        EXPECT_EQ(shownButtons(shown[i]), expected[i].buttons);
    }
    EXPECT_EQ(child<QLabel>(guide, "guideClosingNote")->text(),
        "No Tailscale? Tidewell works with any address you can already reach: the same Wi-Fi, a company "
        "network, or a local name like studio.local.");
}

TEST(SetupGuide, theWebButtonsOpenTheDownloadPageAndTheAdminConsole)
{
    SettingsFixture fixture;
    GuideView* guide = openGuide(fixture);
    QTest::mouseClick(child<QPushButton>(guide, "getTailscaleButton"), Qt::LeftButton);
    QTest::mouseClick(child<QAbstractButton>(guide, "tailscaleAdminLink"), Qt::LeftButton);
    // The loop below reads entries 0 and 1, so the count has to be right first. They are in the
    // order of the clicks: the download page, then the admin console.
    ASSERT_EQ(fixture.urlOpener.opened.size(), 2);
    for (const auto& [url, path] : {std::pair {fixture.urlOpener.opened[0], "/download"},
             std::pair {fixture.urlOpener.opened[1], "/admin/machines"}}) {
        EXPECT_EQ(url.scheme(), "https");
        // Only the end of the host is compared, so a subdomain passes too; the path has to match
        // in full.
        EXPECT_TRUE(url.host().endsWith("tailscale.com")) << url.toString().toStdString();
        EXPECT_EQ(url.path(), path);
    }
    // The link is reached and pressed from the keyboard like any button.
    auto* link = child<QAbstractButton>(guide, "tailscaleAdminLink");
    // The focus policy is a set of flags, so the test asks for the Tab bit and allows others
    // beside it.
    EXPECT_TRUE(link->focusPolicy() & Qt::TabFocus);
    link->setFocus();
    // Space presses a focused button, which opens a third address after the two clicks.
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(fixture.urlOpener.opened.size(), 3);
}

TEST(SetupGuide, stepOneOpensTheInstalledVpnClientUnderEitherIdentifier)
{
    // The client may be known under either identifier, and one of them is enough. Each round has
    // its own fixture, so only one is installed at a time.
    for (const char* identifier : {"io.tailscale.ipn.macos", "io.tailscale.ipn.macsys"}) {
        SCOPED_TRACE(identifier);
        SettingsFixture fixture;
        // Maps the identifier to a path; the path is what the click must launch.
        fixture.appFinder.installed.insert(identifier, "/usr/bin/tailscale");
        GuideView* guide = openGuide(fixture);
        EXPECT_TRUE(isShown(child(guide, "openTailscaleButton")));
        EXPECT_FALSE(isShown(child(guide, "getTailscaleButton")));
        QTest::mouseClick(child<QPushButton>(guide, "openTailscaleButton"), Qt::LeftButton);
        EXPECT_EQ(fixture.appFinder.launched, QStringList {"/usr/bin/tailscale"});
        // With the client installed, the step must not send the user to a web page as well.
        EXPECT_TRUE(fixture.urlOpener.opened.isEmpty());
    }
}

TEST(SetupGuide, stepOneIsDecidedAgainWhenTheGuideIsShownOrTheStoreChanges)
{
    SettingsFixture fixture;
    GuideView* guide = openGuide(fixture);
    EXPECT_TRUE(isShown(child(guide, "getTailscaleButton")));
    EXPECT_FALSE(isShown(child(guide, "openTailscaleButton")));

    // Changing the fake finder announces nothing by itself. The hint has nothing to do with step
    // one, but setting it makes the store publish a change, and the guide then looks for the
    // client again.
    fixture.appFinder.installed.insert("io.tailscale.ipn.macos", "/usr/bin/tailscale");
    fixture.store->setHint(QStringLiteral("anything the store publishes"));
    EXPECT_TRUE(isShown(child(guide, "openTailscaleButton")));

    fixture.appFinder.installed.clear();
    // The other occasion: the guide is hidden and shown again, and finds the client gone.
    fixture.store->setSettingsSelection(SettingsItem::general());
    fixture.store->setSettingsSelection(SettingsItem::guide());
    EXPECT_TRUE(isShown(child(guide, "getTailscaleButton")));
}

TEST(SetupGuide, theSharingButtonIsThereOnlyWhereTheDesktopHasSharingSettings)
{
    {
        // Without the callback the button is not created at all, rather than hidden, so the lookup
        // gives null. The inner block ends this fixture before the next one starts.
        SettingsFixture fixture;
        GuideView* guide = openGuide(fixture);
        EXPECT_EQ(guide->findChild<QWidget*>("openSharingSettingsButton"), nullptr);
    }
    SettingsFixture fixture;
    int opened = 0;
    // The callback counts its calls, which shows that one click runs it exactly once.
    GuideView* guide = openGuide(fixture, {.openSharingSettings = [&] { ++opened; }});
    QTest::mouseClick(child<QPushButton>(guide, "openSharingSettingsButton"), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

TEST(SetupGuide, addAMacTwiceAddsTwoAndEndsOnTheSecondsEditor)
{
    SettingsFixture fixture;
    GuideView* guide = openGuide(fixture);
    QTest::mouseClick(child<QPushButton>(guide, "guideAddMacButton"), Qt::LeftButton);
    EXPECT_TRUE(qobject_cast<MacEditor*>(fixture.view->currentPane()))
        << "the new Mac's editor replaces the guide";
    // Adding a Mac has moved the selection to its editor, so the guide must be selected again
    // before its button can be clicked a second time.
    fixture.store->setSettingsSelection(SettingsItem::guide());
    QTest::mouseClick(child<QPushButton>(guide, "guideAddMacButton"), Qt::LeftButton);
    ASSERT_EQ(fixture.store->macs().size(), 2);
    // New Macs go to the end of the list, so index 1 is the second one; the selection must not
    // stay on the first.
    EXPECT_EQ(fixture.store->settingsSelection(), SettingsItem::mac(fixture.store->macs()[1].id));
    EXPECT_TRUE(qobject_cast<MacEditor*>(fixture.view->currentPane()));
}

TEST(SetupGuide, theColumnIsAtMost560WideAndItsTextsWrapAtAnyWidth)
{
    SettingsFixture fixture;
    GuideView* guide = openGuide(fixture);
    QWidget* column = child(guide, "guideColumn");
    // Step two, whose text is long enough to need several lines even at the full width of the
    // column.
    auto* longText = child<QLabel>(steps(guide)[1], "guideStepText");
    // 1200 leaves far more room than the column may use and so tests its limit of 560; the other
    // two come close to it once the sidebar has taken its share.
    for (int width : {1200, 680, 640}) {
        SCOPED_TRACE(width);
        fixture.view->resize(width, 480);
        // Lets the resize and the layouts that follow from it run before anything is measured.
        QTest::qWait(0);
        QApplication::processEvents();
        EXPECT_LE(column->width(), 560);
        EXPECT_EQ(column->x(), 0) << "the column sits at the leading edge";
        EXPECT_LE(column->width(), guide->viewport()->width());
        EXPECT_FALSE(guide->horizontalScrollBar()->isVisible());
        // heightForWidth() is the height the wrapped text needs at its present width; a smaller
        // label would cut off its last lines.
        EXPECT_GE(longText->height(), longText->heightForWidth(longText->width())) << "never cut off";
        // At least two lines: with a font height of 15 the label must be taller than 29, so 30
        // passes and a single line does not.
        EXPECT_GT(longText->height(), 2 * longText->fontMetrics().height() - 1) << "wraps onto more lines";
    }
    // Either the page can be scrolled or it fits completely, so no step is out of reach. Which of
    // the two holds depends on the fonts.
    EXPECT_TRUE(guide->verticalScrollBar()->maximum() > 0
        || guide->widget()->height() <= guide->viewport()->height());
}
