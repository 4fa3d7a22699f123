#include "store/MacStore.h"

#include "platform/WakeUpTimer.h"
#include "store/ListFileWatcher.h"
#include "store/ProbeMac.h"
#include "sys/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace {

// A write that was cut off by a kill is long over by then; one in progress takes a moment.
constexpr std::chrono::seconds staleTemporaryAge {60};

} // namespace

MacStore::MacStore(MacStoreOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_listFilePath(m_options.listFile ? *m_options.listFile : defaultListFilePath())
{
    sys::removeStaleTemporaryFiles(QFile::encodeName(m_listFilePath).toStdString(), staleTemporaryAge);
    m_macs = loadList();
    m_watcher = new ListFileWatcher(m_listFilePath, m_options.reloadDelay, this);
    connect(m_watcher, &ListFileWatcher::mayHaveChanged, this, &MacStore::followListFile);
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
                // Nothing changed, nothing written: a list another program wrote meanwhile stays.
                m_saveTimer.stop();
                if (m_unsaved)
                    saveNow();
            },
            Qt::DirectConnection);
    }
}

MacStore::~MacStore()
{
    // A store that goes away before the quit (a test, a second store on another file) keeps its last
    // change rather than dropping a pending save.
    if (m_unsaved)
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

void MacStore::setMacs(const QList<Mac>& macs)
{
    m_macs = macs;
    m_unsaved = true;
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
