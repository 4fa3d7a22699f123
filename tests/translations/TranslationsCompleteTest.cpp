// Every fixed text of the program has its German translation, and every text that counts something has
// its English plural forms. lupdate runs over the sources exactly as the update_translations target runs
// it, on copies of the committed .ts files, so a text added without a translation shows up as unfinished.
#include "TsFile.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The messages of the committed translation `file` as they are once lupdate has brought it up to date.
QList<TsMessage> currentMessages(const QString& file)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(file);
    if (!QFile::copy(QStringLiteral(TIDEWELL_TS_DIR "/") + file, copy))
        return {};
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    lupdate.start(QStringLiteral(TIDEWELL_LUPDATE),
        QString(TIDEWELL_LUPDATE_OPTIONS).split(' ')
            + QStringList {QStringLiteral("@" TIDEWELL_TRANSLATED_SOURCES), "-ts", copy});
    if (!lupdate.waitForFinished(120000) || lupdate.exitStatus() != QProcess::NormalExit
        || lupdate.exitCode() != 0)
        return {};
    return readTsFile(copy);
}

std::string listed(const QList<TsMessage>& messages)
{
    std::string text;
    for (const TsMessage& message : messages)
        text += "  " + message.context.toStdString() + ": \"" + message.source.toStdString() + "\"\n";
    return text;
}

constexpr auto refresh
    = "Refresh the .ts files (cmake --build --preset default --target update_translations) "
      "and translate these in translations/";

} // namespace

TEST(TranslationsCompleteTest, EveryTextHasItsGermanTranslation)
{
    const QList<TsMessage> messages = currentMessages("tidewell_de.ts");
    ASSERT_GT(messages.size(), 50) << "lupdate found no texts";
    QList<TsMessage> missing;
    for (const TsMessage& message : messages) {
        if (!message.finished)
            missing.append(message);
    }
    EXPECT_TRUE(missing.isEmpty()) << refresh << "tidewell_de.ts:\n" << listed(missing);
}

TEST(TranslationsCompleteTest, EveryCountingTextHasEnglishPluralForms)
{
    const QList<TsMessage> messages = currentMessages("tidewell_en.ts");
    ASSERT_GT(messages.size(), 50) << "lupdate found no texts";
    QList<TsMessage> missing;
    int plurals = 0;
    for (const TsMessage& message : messages) {
        plurals += message.plural;
        if (message.plural && !message.finished)
            missing.append(message);
    }
    EXPECT_GT(plurals, 0);
    EXPECT_TRUE(missing.isEmpty()) << refresh << "tidewell_en.ts:\n" << listed(missing);
}
