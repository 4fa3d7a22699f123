/*
 * Answers questions about the desktop session from environment variables and Qt's platform name,
 * and sets variables that Qt reads later. The platform choice must be made before the application
 * object exists.
 */
#include "app/DesktopSession.h"

#include <QGuiApplication>

#include <algorithm>

namespace {
bool listsDesktop(const QString& currentDesktop, QLatin1String name)
{
    // Whole entries are compared, ignoring case: "ubuntu:GNOME" gives "ubuntu" and "GNOME", and
    // the second matches.
    const QStringList desktops = currentDesktop.split(u':', Qt::SkipEmptyParts);
    return std::any_of(desktops.begin(), desktops.end(),
        [name](const QString& desktop) { return desktop.compare(name, Qt::CaseInsensitive) == 0; });
}
} // namespace

QString currentDesktop()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP");
}

bool isGnome(const QString& currentDesktop)
{
    return listsDesktop(currentDesktop, QLatin1String("GNOME"));
}

bool isPlasma(const QString& currentDesktop)
{
    return listsDesktop(currentDesktop, QLatin1String("KDE"));
}

bool isWaylandSession()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
        || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

void preferXwaylandOnPlasma()
{
    // Qt has no platform name this early, so only the environment can tell. Without DISPLAY there
    // is no X server for xcb to connect to, and the program could not start.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") && isPlasma(currentDesktop())
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

QString activationTokenOfThisStart()
{
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    // A variable that is set but empty counts as missing too.
    return token.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : token;
}

void useActivationToken(const QString& token)
{
    if (!token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
}
