/*
 * Maps each service to its fixed strings, default port and translated labels.
 */
#include "model/Service.h"

#include <QCoreApplication>

// The list file uses these strings as member names, in reading and writing alike. Changing one
// would make the settings already saved under it read as defaults.
QString serviceString(Service service)
{
    switch (service) {
    case Service::screen:
        return QStringLiteral("screen");
    case Service::ssh:
        return QStringLiteral("ssh");
    case Service::files:
        return QStringLiteral("files");
    }
    // Each enumerator returns above, so a new one needs a case in every switch of this kind;
    // getting here is undefined behaviour.
    Q_UNREACHABLE();
}

int defaultPort(Service service)
{
    switch (service) {
    case Service::screen:
        return 5900;
    case Service::ssh:
        return 22;
    case Service::files:
        return 445;
    }
    Q_UNREACHABLE();
}

QString urlScheme(Service service)
{
    switch (service) {
    case Service::screen:
        return QStringLiteral("vnc");
    case Service::ssh:
        return QStringLiteral("ssh");
    case Service::files:
        return QStringLiteral("smb");
    }
    Q_UNREACHABLE();
}

// The text is looked up at each call and depends on the installed translation, so it is for
// display and cannot serve as a key.
QString serviceDisplayName(Service service)
{
    switch (service) {
    case Service::screen:
        return QCoreApplication::translate("Service", "Screen Sharing");
    case Service::ssh:
        return QCoreApplication::translate("Service", "Remote Login");
    case Service::files:
        return QCoreApplication::translate("Service", "File Sharing");
    }
    Q_UNREACHABLE();
}

QString serviceShortLabel(Service service)
{
    switch (service) {
    case Service::screen:
        return QCoreApplication::translate("Service", "Screen");
    case Service::ssh:
        return QCoreApplication::translate("Service", "SSH");
    case Service::files:
        return QCoreApplication::translate("Service", "Files");
    }
    Q_UNREACHABLE();
}
