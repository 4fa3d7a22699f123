#include "platform/XdgAutostartLoginItems.h"

#include "sys/AtomicFile.h"
#include "sys/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("XdgAutostartLoginItems", text);
}

// XDG base directories: a relative value is invalid and counts as unset.
QString configHome()
{
    const QString value = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QStringLiteral("/.config");
}

QStringList configDirs()
{
    QStringList dirs;
    for (const QString& dir : qEnvironmentVariable("XDG_CONFIG_DIRS").split(':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            dirs.append(dir);
    }
    if (dirs.isEmpty())
        dirs.append(QStringLiteral("/etc/xdg"));
    return dirs;
}

// Hidden=true makes an entry count as deleted, and so does one the session cannot read.
bool isHiddenEntry(const QString& path)
{
    return sys::desktopEntryCountsAsDeleted(QFile::encodeName(path).toStdString());
}

} // namespace

QString desktopStringValue(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString desktopExecArgument(const QString& path)
{
    // Always quoted, so spaces and reserved characters need no case analysis; inside the quotes the four
    // characters ", `, $ and \ take a backslash. A literal % is written %% (field codes). The whole
    // value is a string, so its backslashes are escaped once more on top.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c == '%' ? QStringLiteral("%%") : QString(c);
    }
    quoted += '"';
    return desktopStringValue(quoted);
}

XdgAutostartLoginItems::XdgAutostartLoginItems(QString executable, QString desktopFileId)
    : m_executable(std::move(executable))
    , m_fileName(desktopFileId + QStringLiteral(".desktop"))
{ }

QString XdgAutostartLoginItems::userEntryPath() const
{
    return configHome() + QStringLiteral("/autostart/") + m_fileName;
}

QString XdgAutostartLoginItems::systemEntryPath() const
{
    for (const QString& dir : configDirs()) {
        const QString path = dir + QStringLiteral("/autostart/") + m_fileName;
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

LoginItems::Status XdgAutostartLoginItems::status() const
{
    // The user's entry, when present, replaces a system-wide one of the same name.
    QString effective = userEntryPath();
    if (!QFileInfo::exists(effective))
        effective = systemEntryPath();
    if (effective.isEmpty() || isHiddenEntry(effective))
        return Status::notRegistered;
    return Status::enabled;
}

QByteArray XdgAutostartLoginItems::entryText(bool hidden) const
{
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Tidewell\n"
                                  "Comment=Reach your other Macs from the tray\n");
    text += QStringLiteral("Exec=") + desktopExecArgument(m_executable) + QStringLiteral(" --autostart\n");
    // TryExec names a file, not a command line: string escapes only, no quotes.
    text += QStringLiteral("TryExec=") + desktopStringValue(m_executable) + '\n';
    text += QStringLiteral("Terminal=false\n");
    text += hidden ? QStringLiteral("Hidden=true\n") : QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

std::optional<QString> XdgAutostartLoginItems::writeUserEntry(bool hidden) const
{
    const QString path = userEntryPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return tr("Couldn't create the folder %1.").arg(folder);
    if (const std::error_code error
        = sys::writeFileAtomically(QFile::encodeName(path).toStdString(), entryText(hidden).toStdString()))
        return tr("Couldn't write %1: %2").arg(path, qt_error_string(error.value()));
    return std::nullopt;
}

std::optional<QString> XdgAutostartLoginItems::registerItem()
{
    if (!QDir::isAbsolutePath(m_executable))
        return tr("Tidewell can't tell where its program file is, so it can't open at login.");
    return writeUserEntry(false);
}

std::optional<QString> XdgAutostartLoginItems::unregisterItem()
{
    if (status() != Status::enabled)
        return tr("Tidewell isn't set to open at login.");
    // Deleting our entry would uncover a system-wide one; mask that one instead.
    if (!systemEntryPath().isEmpty())
        return writeUserEntry(true);
    QFile file(userEntryPath());
    if (!file.remove())
        return tr("Couldn't remove %1: %2").arg(file.fileName(), file.errorString());
    return std::nullopt;
}

void XdgAutostartLoginItems::refreshIfEnabled()
{
    const QString path = userEntryPath();
    if (!QFileInfo::exists(path) || isHiddenEntry(path) || !QDir::isAbsolutePath(m_executable))
        return;
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == entryText(false))
        return;
    writeUserEntry(false);
}
