#include "app/CommandLine.h"
#include "app/Translations.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

CommandLine readCommandLine(int argc, char** argv)
{
    // The parser's help text names the program from QCoreApplication::arguments(): a short-lived core
    // application provides them without touching a display.
    QCoreApplication arguments(argc, argv);
    // The help and the errors come in the user's language, Qt's own parts ("Usage:") too.
    installTranslations(arguments);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Reach your other Macs from the system tray."));
    // Not addHelpOption(): its --help-all lists Qt's own options, which are read from the environment
    // here (QT_QPA_PLATFORM and the like), since the arguments are read before Qt's GUI starts.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
        QCoreApplication::translate("CommandLine", "Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption autostart(QStringLiteral("autostart"),
        QCoreApplication::translate("CommandLine", "Started at login: wait up to 30 seconds for the system tray."));
    parser.addOption(autostart);

    CommandLine result;
    const bool parsed = parser.parse(QCoreApplication::arguments());
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        // Tidewell opens nothing it is given: a file or host named here would be silently ignored.
        const QString error = parsed ? QCoreApplication::translate("CommandLine", "Unexpected argument “%1”.")
                                           .arg(parser.positionalArguments().constFirst())
                                     : parser.errorText();
        std::fprintf(stderr, "%s\n%s\n", qPrintable(error),
            qPrintable(QCoreApplication::translate("CommandLine", "Try “%1 --help”.")
                           .arg(QCoreApplication::applicationName().toLower())));
        result.exitCode = 2;
        return result;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        result.exitCode = 0;
    } else if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
            qPrintable(QCoreApplication::applicationVersion()));
        result.exitCode = 0;
    }
    result.autostart = parser.isSet(autostart);
    return result;
}
