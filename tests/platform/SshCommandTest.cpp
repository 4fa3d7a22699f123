// The terminal fallback's ssh command line, and the user names ssh refuses, checked against the real
// ssh (`ssh -G` reads its command line and configuration without connecting anywhere).
#include "platform/SshCommand.h"

#include "support/QtPrinters.h"
#include "support/TestProcess.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

// Checks two functions: sshCommand, which turns an ssh URL into an argument list, and
// sshAcceptsUser, which says whether ssh would take a login name. The first test compares complete
// lists, so percent-decoding, the order of options and the "--" ahead of the host are all pinned.
// The second asks the installed ssh about each name and requires the same verdict, which is why it
// is skipped where ssh is absent.
TEST(SshCommand, takesTheUrlApartIntoSeparateArguments)
{
    const struct {
        const char* url;
        QStringList command;
    } cases[] = {
        {"ssh://127.0.0.1", {"ssh", "--", "127.0.0.1"}},
        {"ssh://ana@studio.local:2222", {"ssh", "-l", "ana", "-p", "2222", "--", "studio.local"}},
        {"ssh://Jos%C3%A9%20Mar%C3%ADa@[::1]:2222", {"ssh", "-l", "José María", "-p", "2222", "--", "::1"}},
        {"ssh://[fe80::1%25lo]", {"ssh", "--", "fe80::1%lo"}},
        {"ssh://a%40b%3Ac@host", {"ssh", "-l", "a@b:c", "--", "host"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const QUrl url(QString::fromUtf8(c.url), QUrl::StrictMode);
        ASSERT_TRUE(url.isValid());
        EXPECT_EQ(sshCommand(url), c.command);
    }
    // The user decodes to "a;b", which ssh refuses, so no command is built at all.
    EXPECT_EQ(sshCommand(QUrl("ssh://a%3Bb@host")), std::nullopt);
}

TEST(SshCommand, refusesExactlyTheUserNamesSshRefuses)
{
    const QString ssh = QStandardPaths::findExecutable("ssh");
    if (ssh.isEmpty())
        GTEST_SKIP() << "no ssh installed";
    QStringList names {"ana", "José María", "a b", "a -b", "a\t-b", "-ana", "a-", "a\\", "a\\b", "a\\\\",
        "a\u00a0-b", "ünïcødé"};
    for (const char c : QByteArrayLiteral("!\"#$%&'()*+,./:;<=>?@[]^_`{|}~"))
        if (c)
            names << QStringLiteral("a%1b").arg(QChar(c));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const int status = runCommand(ssh, {"-G", "-F", "/dev/null", "-l", name, "--", "localhost"}, nullptr, 10000);
        // 255 is the status ssh uses for its own errors; another value would be no verdict, yet
        // the comparison below would count it as a refusal.
        ASSERT_TRUE(status == 0 || status == 255) << status;
        EXPECT_EQ(sshAcceptsUser(name), status == 0);
    }
}
