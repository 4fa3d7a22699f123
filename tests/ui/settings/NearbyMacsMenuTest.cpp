// When the "Add a Mac" menu browses: only while the settings window is shown.
#include "SettingsFixture.h"
#include "platform/ServiceBrowser.h"
#include "ui/settings/NearbyMacsMenu.h"
#include "ui/settings/Sidebar.h"

#include <QAction>

namespace {

// Both counts outlive the browsers: made only grows, while alive drops when one is destroyed, so
// made 2 with alive 1 means one has gone.
struct BrowserLog {
    int made = 0;
    int alive = 0;
};

// Its browse() does nothing, so no service turns up unless a test emits the signal itself.
class CountingBrowser : public ServiceBrowser {
public:
    explicit CountingBrowser(BrowserLog& log)
        : m_log(log)
    {
        ++m_log.made;
        ++m_log.alive;
    }
    ~CountingBrowser() override { --m_log.alive; }
    void browse(const QStringList&) override { }

private:
    BrowserLog& m_log;
};

TEST(NearbyMacsMenu, BrowsesOnlyWhileTheWindowIsShown)
{
    BrowserLog log;
    SettingsFixture fixture;
    auto factory = [&log] { return std::make_unique<CountingBrowser>(log); };
    // Built directly, since the fixture's showView() would show the window before the count of
    // zero could be checked.
    SettingsView view(*fixture.store, {.makeServiceBrowser = factory});
    EXPECT_EQ(log.made, 0) << "built but never shown: nothing browses";

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(log.alive, 1);
    view.hide();
    EXPECT_EQ(log.alive, 0);
    view.show();
    // The second show makes a fresh browser; the first was destroyed on hiding.
    EXPECT_EQ(log.made, 2);
    EXPECT_EQ(log.alive, 1);
}

TEST(NearbyMacsMenu, FoundMacsAppearAndAGoneDaemonIsSaid)
{
    CountingBrowser* browser = nullptr;
    // Declared before the fixture, which owns the view, so that a browser destroyed with the view
    // can still count itself out.
    BrowserLog log;
    SettingsFixture fixture;
    SettingsView& view = fixture.showView({.makeServiceBrowser = [&] {
        auto made = std::make_unique<CountingBrowser>(log);
        browser = made.get();
        return made;
    }});
    NearbyMacsMenu* menu = child<Sidebar>(&view, {})->addMenu();
    ASSERT_TRUE(browser);
    // Reads the menu's actions afresh on each call, so the waits below see later changes.
    auto named = [&](const QString& name) {
        QList<QAction*> found;
        for (QAction* action : menu->actions())
            if (action->objectName() == name)
                found.append(action);
        return found;
    };
    EXPECT_EQ(named("discoverySearchingNote").size(), 1);
    // Halving i announces each Mac twice under different first fields: 6 and 7 both give "Mac 3"
    // at mac3.local, so 200 signals must end as 100 actions.
    for (int i = 0; i < 200; ++i)
        emit browser->serviceFound({QString::number(i), "_rfb._tcp", QString("Mac %1").arg(i / 2),
            QString("mac%1.local").arg(i / 2), 5900, {}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return named("nearbyMacAction").size() == 100; }, 5000));
    emit browser->unavailable();
    EXPECT_TRUE(QTest::qWaitFor([&] { return named("discoveryUnavailableNote").size() == 1; }, 5000));
    EXPECT_TRUE(named("nearbyMacAction").isEmpty());
}

} // namespace
