#include "store/MacStore.h"

#include "model/ListFile.h"
#include "platform/WakeUpTimer.h"
#include "store/ProbeMac.h"
#include "sys/AtomicFile.h"
#include "sys/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

MacStore::MacStore(MacStoreOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_listFilePath(m_options.listFile ? *m_options.listFile : defaultListFilePath())
{
    m_macs = loadList();
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(m_options.saveDelay);
    connect(&m_saveTimer, &QTimer::timeout, this, &MacStore::saveNow);

    startPolling();

    // Direct, so the file is complete before aboutToQuit returns; the store as context means a
    // destroyed store is never called. aboutToQuit comes from the main thread, where the store must live.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(
            app, &QCoreApplication::aboutToQuit, this,
            [this] {
                if (QThread::currentThread() != thread())
                    qFatal("MacStore: the store must live on the main thread");
                m_saveTimer.stop();
                saveNow();
            },
            Qt::DirectConnection);
    }
}

MacStore::~MacStore()
{
    // A store that goes away before the quit (a test, a second store on another file) keeps its last
    // change rather than dropping a pending save.
    if (m_saveTimer.isActive())
        saveNow();
    // A timer shared with the caller must not wake a store that is gone.
    if (m_pollTimer)
        m_pollTimer->cancel();
}

QString MacStore::defaultListFilePath()
{
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tidewell");
    QDir().mkpath(folder); // a failure shows up as a failed save
    return folder + QStringLiteral("/macs.json");
}

QList<Mac> MacStore::loadList()
{
    using Status = sys::RegularFileContents::Status;
    const sys::RegularFileContents contents = sys::readRegularFile(localPath(m_listFilePath));
    switch (contents.status) {
    case Status::missing:
        return {};
    case Status::notRegular:
        keepUnreadableFile(tr("it is not a regular file"));
        return {};
    case Status::failed:
        keepUnreadableFile(qt_error_string(contents.error));
        return {};
    case Status::read:
        break;
    }
    const QByteArray bytes = QByteArray::fromStdString(contents.bytes);
    if (std::optional<QList<Mac>> macs = readMacList(bytes))
        return *macs;
    // Not a list at all: keep the user's bytes aside, unchanged, and start empty.
    if (const int error = moveUnreadableFileAside())
        keepUnreadableFile(tr("it is not a list of Macs, and moving it to %1 failed: %2")
                               .arg(backupFilePath(), qt_error_string(error)));
    return {};
}

void MacStore::keepUnreadableFile(const QString& reason)
{
    m_keepingUnreadableFile = true;
    setHint(tr("Couldn't read your list of Macs at %1: %2. The file is left as it is; when you change "
               "the list, it is moved to %3 first.")
                .arg(m_listFilePath, reason, backupFilePath()));
}

// rename() replaces an older backup in one step; a folder of that name makes it fail. Returns errno or 0.
int MacStore::moveUnreadableFileAside()
{
    if (std::rename(localPath(m_listFilePath).c_str(), localPath(backupFilePath()).c_str()) != 0)
        return errno;
    return 0;
}

void MacStore::setMacs(const QList<Mac>& macs)
{
    m_macs = macs;
    m_changedSinceLoad = true;
    emit macsChanged();
    scheduleSave();
}

void MacStore::setHint(const std::optional<QString>& hint)
{
    if (m_hint == hint)
        return;
    m_hint = hint;
    emit hintChanged();
}

void MacStore::setSettingsSelection(const std::optional<SettingsItem>& selection)
{
    if (m_settingsSelection == selection)
        return;
    m_settingsSelection = selection;
    emit settingsSelectionChanged();
}

void MacStore::setAvailability(AvailabilityMap availability)
{
    m_availability = std::move(availability);
    afterAvailabilityChanged();
    emit availabilityChanged();
}

void MacStore::setLoginItemMessage(const std::optional<QString>& message)
{
    if (m_loginItemMessage == message)
        return;
    m_loginItemMessage = message;
    emit loginItemMessageChanged();
}

Mac MacStore::addMac()
{
    const Mac mac = Mac::makeNew();
    addMac(mac);
    return mac;
}

void MacStore::addMac(const Mac& mac)
{
    setMacs(m_macs + QList<Mac> {mac});
    setSettingsSelection(SettingsItem::mac(mac.id));
}

void MacStore::removeMac(const QUuid& id)
{
    setSettingsSelection(SettingsItem::general());
    QList<Mac> macs = m_macs;
    macs.removeIf([&](const Mac& mac) { return mac.id == id; });
    setMacs(macs);
    forgetAvailability(id);
}

void MacStore::forgetAvailability(const QUuid& id)
{
    if (!m_availability.contains(id))
        return;
    AvailabilityMap availability = m_availability;
    availability.remove(id);
    setAvailability(std::move(availability));
}

void MacStore::moveMacs(const QList<int>& fromOffsets, int toOffset)
{
    // Offsets name positions before the move; ones outside the list are ignored.
    QList<int> from;
    for (int offset : fromOffsets) {
        if (offset >= 0 && offset < m_macs.size() && !from.contains(offset))
            from.append(offset);
    }
    std::sort(from.begin(), from.end());
    const int destination = std::clamp(toOffset, 0, int(m_macs.size()));

    QList<Mac> moved;
    QList<Mac> rest;
    int insertAt = destination;
    for (int i = 0; i < m_macs.size(); ++i) {
        if (std::binary_search(from.cbegin(), from.cend(), i)) {
            moved.append(m_macs[i]);
            if (i < destination)
                --insertAt;
        } else {
            rest.append(m_macs[i]);
        }
    }
    for (qsizetype i = 0; i < moved.size(); ++i)
        rest.insert(insertAt + i, moved[i]);
    setMacs(rest);
}

void MacStore::updateMac(const Mac& mac)
{
    const auto found
        = std::find_if(m_macs.cbegin(), m_macs.cend(), [&](const Mac& m) { return m.id == mac.id; });
    if (found == m_macs.cend())
        return;
    const bool stale = !sameProbeTarget(*found, mac);
    QList<Mac> macs = m_macs;
    macs[found - m_macs.cbegin()] = mac;
    setMacs(macs);
    if (stale)
        probeAgain(mac);
}

void MacStore::scheduleSave()
{
    m_saveTimer.start();
}

void MacStore::saveNow()
{
    m_saveTimer.stop();
    const QString failure = tr("Couldn't save your list of Macs: ");
    if (m_keepingUnreadableFile) {
        if (!m_changedSinceLoad)
            return;
        if (const int error = moveUnreadableFileAside()) {
            setHint(failure
                + tr("the file that couldn't be read can't be moved to %1 (%2), so it is left as it is.")
                      .arg(backupFilePath(), qt_error_string(error)));
            return;
        }
        m_keepingUnreadableFile = false;
        setHint(tr("Your list of Macs that couldn't be read was moved to %1.").arg(backupFilePath()));
    }
    if (const std::error_code error
        = sys::writeFileAtomically(localPath(m_listFilePath), writeMacList(m_macs).toStdString())) {
        setHint(failure + qt_error_string(error.value()));
        return;
    }
    // Once a save works again, an earlier save failure no longer holds; other hints stay.
    if (m_hint && m_hint->startsWith(failure))
        setHint(std::nullopt);
}
