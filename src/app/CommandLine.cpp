#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

CommandLine readCommandLine(int argc, char** argv)
{
    // The parser's help text names the program from QCoreApplication::arguments(): a short-lived core
    // application provides them without touching a display.
    QCoreApplication arguments(argc, argv);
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
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(parser.errorText()),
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
