// What the opener says without starting anything: a URL too long to be a program's argument.
#include "platform/DesktopUrlOpener.h"

#include "support/QtPrinters.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(DesktopUrlOpener, aUrlTooLongToLaunchIsReportedAsSuch)
{
    DesktopUrlOpener opener;
    // 64 letters each with a pile of combining accents: a valid user name, and a huge URL.
    const QString letter = QStringLiteral("a") + QString(1200, QChar(0x0301));
    const QUrl url("ssh://" + QString::fromLatin1(QString(letter.repeated(64)).toUtf8().toPercentEncoding())
        + "@127.0.0.1");
    ASSERT_GT(url.toString(QUrl::FullyEncoded).size(), DesktopUrlOpener::maxUrlBytes);
    std::optional<OpenOutcome> outcome;
    opener.open(url, [&](OpenOutcome o) { outcome = o; });
    EXPECT_FALSE(outcome.has_value()) << "reported before open() returned";
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->result, OpenOutcome::Result::tooLong);
}
