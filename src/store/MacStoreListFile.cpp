// The list file: reading it at start, saving it, and following what other programs do to it.
#include "store/MacStore.h"

#include "model/DistinctIds.h"
#include "model/ListFile.h"
#include "store/StoreLog.h"
#include "sys/AtomicFile.h"
#include "sys/NoReplaceRename.h"
#include "sys/RegularFile.h"

#include <QFile>
#include <QSet>

#include <cerrno>

#include <sys/stat.h>

namespace {

using Status = sys::RegularFileContents::Status;

// The list holds user names and hosts: nobody else's business. A stricter mode of the file is kept.
constexpr mode_t listPermissions = 0600;
constexpr int maxBackups = 10000;

std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

sys::RegularFileContents readList(const QString& path)
{
    return sys::readRegularFile(localPath(path), maxListFileBytes);
}

bool nameIsTaken(const QString& path)
{
    struct stat info { };
    return ::lstat(localPath(path).c_str(), &info) == 0 || errno != ENOENT;
}

} // namespace

QString MacStore::backupFilePath(int number) const
{
    if (number == 0)
        return m_listFilePath + QStringLiteral(".bak");
    return m_listFilePath + QStringLiteral(".%1.bak").arg(number);
}

QString MacStore::nextBackupFilePath() const
{
    int number = 0;
    while (number < maxBackups && nameIsTaken(backupFilePath(number)))
        ++number;
    return backupFilePath(number);
}

// Moves the list file to the first free backup name; what is already there is never replaced. Returns
// errno or 0.
int MacStore::moveListFileAside(QString& movedTo)
{
    for (int number = 0; number < maxBackups; ++number) {
        movedTo = backupFilePath(number);
        const int error = sys::renameWithoutReplacing(localPath(m_listFilePath), localPath(movedTo));
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

QString MacStore::unreadableReason(const sys::RegularFileContents& contents) const
{
    switch (contents.status) {
    case Status::notRegular:
        return tr("it is not a regular file");
    case Status::tooLarge:
        return tr("it is larger than %1 MB, more than a list of Macs can be").arg(maxListFileBytes / (1024 * 1024));
    case Status::failed:
        return qt_error_string(contents.error);
    case Status::read:
    case Status::missing:
        break;
    }
    return tr("it is not a list of Macs");
}

QList<Mac> MacStore::loadList()
{
    const sys::RegularFileContents contents = readList(m_listFilePath);
    switch (contents.status) {
    case Status::missing:
        return {};
    case Status::notRegular:
    case Status::failed:
    case Status::tooLarge:
        keepUnreadableFile(unreadableReason(contents));
        return {};
    case Status::read:
        break;
    }
    const QByteArray bytes = QByteArray::fromStdString(contents.bytes);
    if (std::optional<QList<Mac>> macs = readMacList(bytes)) {
        m_diskBytes = bytes;
        return withDistinctIds(*macs);
    }
    // Not a list at all: keep the user's bytes aside, unchanged, and start empty.
    QString movedTo;
    if (const int error = moveListFileAside(movedTo)) {
        keepUnreadableFile(tr("it is not a list of Macs, and moving it to %1 failed: %2")
                               .arg(movedTo, qt_error_string(error)));
        return {};
    }
    tellAboutListFile(tr("Your list of Macs couldn't be read, so Tidewell starts with an empty list. The "
                         "file was moved to %1.")
                          .arg(movedTo));
    return {};
}

void MacStore::keepUnreadableFile(const QString& reason)
{
    m_keepingUnreadableFile = true;
    m_diskBytes.reset();
    tellAboutListFile(tr("Couldn't read your list of Macs at %1: %2. The file is left as it is; when you "
                         "change the list, it is moved to %3 first.")
                          .arg(m_listFilePath, reason, nextBackupFilePath()));
}

bool MacStore::changedOnDisk(const sys::RegularFileContents& contents) const
{
    switch (contents.status) {
    case Status::missing:
        return m_diskBytes.has_value() || m_keepingUnreadableFile;
    case Status::read:
        return !m_diskBytes || *m_diskBytes != QByteArray::fromStdString(contents.bytes);
    case Status::notRegular:
    case Status::failed:
    case Status::tooLarge:
        break;
    }
    return true;
}

// Another program wrote the file since the store last did: its version goes to a backup before ours is
// written. False when it has to stay where it is (the save is off then).
bool MacStore::keepTheirVersion()
{
    const sys::RegularFileContents theirs = readList(m_listFilePath);
    if (!changedOnDisk(theirs) || theirs.status == Status::missing)
        return true;
    QString movedTo;
    if (const int error = moveListFileAside(movedTo)) {
        reportSaveFailure(tr("another program changed the file, and keeping its version as %1 failed: %2")
                              .arg(movedTo, qt_error_string(error)));
        return false;
    }
    tellAboutListFile(tr("Another program changed your list of Macs while you were editing it. Your list "
                         "is saved; the other version was moved to %1.")
                          .arg(movedTo));
    return true;
}

void MacStore::saveNow()
{
    m_saveTimer.stop();
    if (m_keepingUnreadableFile) {
        if (!m_unsaved)
            return;
        QString movedTo;
        const int error = moveListFileAside(movedTo);
        if (error && error != ENOENT) {
            reportSaveFailure(
                tr("the file that couldn't be read can't be moved to %1 (%2), so it is left as it is.")
                    .arg(movedTo, qt_error_string(error)));
            return;
        }
        stopKeepingUnreadableFile();
        if (!error)
            tellAboutListFile(tr("Your list of Macs that couldn't be read was moved to %1.").arg(movedTo));
    } else if (!keepTheirVersion()) {
        return;
    }
    const QByteArray bytes = writeMacList(m_macs);
    if (const std::error_code error
        = sys::writeFileAtomically(localPath(m_listFilePath), bytes.toStdString(), listPermissions)) {
        reportSaveFailure(qt_error_string(error.value()));
        return;
    }
    m_diskBytes = bytes;
    m_unsaved = false;
    // Once a save works again, an earlier save failure no longer holds; other messages stay.
    const QString failure = tr("Couldn't save your list of Macs: ");
    if (m_hint && m_hint->startsWith(failure))
        setHint(std::nullopt);
    if (m_listFileMessage && m_listFileMessage->startsWith(failure))
        setListFileMessage(std::nullopt);
}

void MacStore::reportSaveFailure(const QString& reason)
{
    const QString message = tr("Couldn't save your list of Macs: ") + reason;
    qCWarning(storeLog, "%s (%s)", qUtf8Printable(message), qUtf8Printable(m_listFilePath));
    setHint(message);
    setListFileMessage(message);
}

void MacStore::tellAboutListFile(const QString& message)
{
    qCInfo(storeLog, "%s", qUtf8Printable(message));
    setHint(message);
    setListFileMessage(message);
}

void MacStore::setListFileMessage(const std::optional<QString>& message)
{
    if (m_listFileMessage == message)
        return;
    m_listFileMessage = message;
    emit listFileMessageChanged();
}

void MacStore::dismissListFileMessage()
{
    setListFileMessage(std::nullopt);
}

// Something happened in the list's folder. Our own writes leave the bytes we know; anything else is
// another program's doing.
void MacStore::followListFile()
{
    const sys::RegularFileContents contents = readList(m_listFilePath);
    if (!changedOnDisk(contents))
        return;
    if (m_unsaved) {
        saveNow(); // ours, with theirs kept aside
        return;
    }
    switch (contents.status) {
    case Status::missing:
        // Gone (deleted, or mid-way through a replacement that never came): the list stays as shown
        // and is written again with the next change.
        m_diskBytes.reset();
        stopKeepingUnreadableFile();
        return;
    case Status::notRegular:
    case Status::failed:
        keepUnreadableFile(unreadableReason(contents));
        return;
    case Status::tooLarge:
    case Status::read:
        break;
    }
    if (contents.status == Status::read) {
        if (std::optional<QList<Mac>> macs = readMacList(QByteArray::fromStdString(contents.bytes))) {
            m_diskBytes = QByteArray::fromStdString(contents.bytes);
            reloadList(std::move(*macs));
            return;
        }
    }
    // Another program left a file that cannot be read: the list the user last had is the one to keep.
    QString movedTo;
    if (moveListFileAside(movedTo) != 0) {
        keepUnreadableFile(unreadableReason(contents)); // the next change tries again and says why it fails
        return;
    }
    m_diskBytes.reset();
    m_unsaved = true;
    saveNow();
    if (!m_unsaved)
        tellAboutListFile(tr("Another program left your list of Macs unreadable. It was moved to %1, and "
                             "your list was saved again.")
                              .arg(movedTo));
}

// The file that could not be read is gone, or readable now: what was said about it no longer holds.
void MacStore::stopKeepingUnreadableFile()
{
    if (!m_keepingUnreadableFile)
        return;
    m_keepingUnreadableFile = false;
    if (m_hint == m_listFileMessage)
        setHint(std::nullopt);
    setListFileMessage(std::nullopt);
}

void MacStore::reloadList(QList<Mac> macs)
{
    stopKeepingUnreadableFile();
    macs = withDistinctIds(std::move(macs));
    if (macs == m_macs)
        return;
    QHash<QUuid, Mac> before;
    for (const Mac& mac : m_macs)
        before.insert(mac.id, mac);
    m_macs = std::move(macs);
    emit macsChanged(); // followed, not changed by the user: nothing to save
    QSet<QUuid> kept;
    for (const Mac& mac : m_macs) {
        kept.insert(mac.id);
        if (const auto old = before.constFind(mac.id); old == before.cend() || !sameProbeTarget(*old, mac))
            probeAgain(mac);
    }
    for (auto old = before.cbegin(); old != before.cend(); ++old) {
        if (!kept.contains(old.key()))
            forgetAvailability(old.key());
    }
}
