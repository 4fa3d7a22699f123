#pragma once
// A real store on a temporary list file with fake desktop services, and the settings window's content
// shown on it, for the settings tests. Widgets are found by object name, as a user finds them by label.
#include "model/ListFile.h"
#include "store/MacStore.h"
#include "support/QtPrinters.h"
#include "support/TemporaryListFile.h"
#include "support/fakes/FakeAppFinder.h"
#include "support/fakes/FakeLoginItems.h"
#include "support/fakes/FakeUrlOpener.h"
#include "ui/settings/SettingsView.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

inline Mac macNamed(const QString& name, const QString& address = {})
{
    Mac mac = Mac::makeNew();
    mac.name = name;
    mac.address = address;
    return mac;
}

// The child of `root` with that object name; fails the test when there is none.
template <typename T = QWidget> T* child(const QObject* root, const QString& name)
{
    T* found = root->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << "no widget named " << name.toStdString();
    return found;
}

// Shown and not hidden by any ancestor up to its window.
inline bool isShown(const QWidget* widget)
{
    return widget && widget->isVisible();
}

class SettingsFixture {
    TemporaryListFile m_file; // first in, last out: the store saves into it when it goes
    MacStoreOptions m_options;

public:
    // `realLoginItems` replaces the fake login items when a test runs against the real ones.
    explicit SettingsFixture(const QList<Mac>& macs = {}, LoginItems* realLoginItems = nullptr)
    {
        if (!macs.isEmpty())
            m_file.write(writeMacList(macs));
        MacStoreOptions options = m_file.options();
        options.urlOpener = &urlOpener;
        options.appFinder = &appFinder;
        options.loginItems = realLoginItems ? realLoginItems : &loginItems;
        options.pollInterval = std::chrono::hours(1); // probes only when a test asks for one
        options.fastPollInterval = std::chrono::hours(1);
        m_options = options;
        store = std::make_unique<MacStore>(options);
    }

    // Starts the store over on a list file that holds these bytes.
    void restartOnFile(const QByteArray& bytes)
    {
        view.reset();
        store.reset();
        m_file.write(bytes);
        store = std::make_unique<MacStore>(m_options);
    }

    const TemporaryListFile& listFile() const { return m_file; }

    // The settings window's content in a window of its default size, shown and active.
    SettingsView& showView(SettingsDependencies dependencies = {})
    {
        if (!dependencies.urlOpener)
            dependencies.urlOpener = &urlOpener;
        if (!dependencies.appFinder)
            dependencies.appFinder = &appFinder;
        view = std::make_unique<SettingsView>(*store, std::move(dependencies));
        view->resize(680, 480);
        view->show();
        QApplication::setActiveWindow(view.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }

    // The list as the file holds it once the pending save has happened.
    QList<Mac> savedMacs()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return readMacList(m_file.read()) == store->macs(); }, 5000));
        return readMacList(m_file.read()).value_or(QList<Mac>());
    }

    FakeUrlOpener urlOpener;
    FakeAppFinder appFinder;
    FakeLoginItems loginItems;
    std::unique_ptr<MacStore> store;
    std::unique_ptr<SettingsView> view; // declared after the store, so destroyed before it
};
