// "Quit Tidewell" ends the program and the list reaches its file on the way out, even when its save
// was still pending. Its own executable: it runs and ends the application's event loop.
#include "app/TidewellApp.h"
#include "model/ListFile.h"
#include "support/TemporaryListFile.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(QuitSavesTest, QuitThroughTheMenuWritesThePendingList)
{
    TemporaryListFile file;
    TidewellApp app(file.options(std::chrono::hours(1)), {});
    const Mac added = app.store().addMac();
    ASSERT_FALSE(file.exists()); // the save is still pending

    app.panel().open(std::nullopt, QPoint(100, 10));
    QTimer::singleShot(
        0, &app, [&] { QTest::mouseClick(app.panel().findChild<QPushButton*>("quit"), Qt::LeftButton); });
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(1); }); // a quit that does nothing fails
    EXPECT_EQ(QApplication::exec(), 0);

    const auto saved = readMacList(file.read());
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->size(), 1);
    EXPECT_EQ(saved->first().id, added.id);
}
