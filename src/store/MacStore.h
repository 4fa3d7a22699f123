#pragma once
// The program's one application-state object, confined to the main thread. It owns the list of Macs
// and keeps the list file in step (read once at start, saved 300 ms after the last change and at quit),
// runs the availability poll, opens services with their hints, switches the login item, and holds the
// settings sidebar's selection. Views observe its NOTIFY signals and rebuild from its state.
#include "model/Mac.h"
#include "store/Availability.h"
#include "store/ProbeMac.h"
#include "store/SettingsItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppFinder;
class ListFileWatcher;
class LoginItems;
class UrlOpener;
class WakeUpTimer;
struct OpenOutcome;
namespace sys {
struct RegularFileContents;
}

using AvailabilityMap = QHash<QUuid, Availability>;

// Everything a store needs from outside; the application passes the real services and defaults,
// tests pass fakes, a temporary list file and short intervals.
struct MacStoreOptions {
    UrlOpener* urlOpener = nullptr;   // not owned; required by openService
    LoginItems* loginItems = nullptr; // not owned; required by isOpenAtLogin/setOpenAtLogin
    AppFinder* appFinder = nullptr;   // not owned; required by vpnAppLocation
    std::optional<QString> listFile;  // default: $XDG_DATA_HOME/Tidewell/macs.json
    std::chrono::milliseconds saveDelay { 300 };
    // How long the list file's folder must be quiet after a change before the file is read again.
    std::chrono::milliseconds reloadDelay { 200 };
    std::chrono::milliseconds pollInterval { 30000 };
    std::chrono::milliseconds fastPollInterval { 5000 };
    std::shared_ptr<WakeUpTimer> pollTimer; // the poll loop's sleep between passes; default: a QTimer
    double probeTimeoutSeconds = defaultProbeTimeoutSeconds;
    std::chrono::milliseconds wakeDuration { 60000 }; // fast polling after "Wake", at most this long
};

class MacStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<Mac> macs READ macs WRITE setMacs NOTIFY macsChanged)
    Q_PROPERTY(AvailabilityMap availability READ availability NOTIFY availabilityChanged)
    Q_PROPERTY(std::optional<QString> hint READ hint WRITE setHint NOTIFY hintChanged)
    Q_PROPERTY(std::optional<QString> loginItemMessage READ loginItemMessage NOTIFY loginItemMessageChanged)
    Q_PROPERTY(std::optional<QString> listFileMessage READ listFileMessage NOTIFY listFileMessageChanged)
    Q_PROPERTY(std::optional<SettingsItem> settingsSelection READ settingsSelection WRITE
                   setSettingsSelection NOTIFY settingsSelectionChanged)

public:
    explicit MacStore(MacStoreOptions options, QObject* parent = nullptr);
    ~MacStore() override;

    // --- published state ---
    const QList<Mac>& macs() const { return m_macs; }
    void setMacs(const QList<Mac>& macs); // publishes and schedules a save
    const AvailabilityMap& availability() const { return m_availability; }
    const std::optional<QString>& hint() const { return m_hint; }
    void setHint(const std::optional<QString>& hint);
    const std::optional<QString>& loginItemMessage() const { return m_loginItemMessage; }
    // What happened to the list file that the user should know where the list is edited: a failed
    // save, a file moved aside, another program's version kept. The panel's hint says it too, but that
    // goes when the panel closes; this stays until a save succeeds (for a failure) or it is dismissed.
    const std::optional<QString>& listFileMessage() const { return m_listFileMessage; }
    void dismissListFileMessage();
    const std::optional<SettingsItem>& settingsSelection() const { return m_settingsSelection; }
    void setSettingsSelection(const std::optional<SettingsItem>& selection);

    QString listFilePath() const { return m_listFilePath; }
    // Backups never replace each other: "macs.json.bak" first, then "macs.json.1.bak", "macs.json.2.bak"…
    QString backupFilePath(int number = 0) const;
    QString nextBackupFilePath() const; // the first of them that is free
    static QString defaultListFilePath(); // creates the Tidewell folder (failure ignored)

    // --- list operations and persistence ---
    Mac addMac();
    void addMac(const Mac& mac); // appends this record (its id must be new) and selects it
    void removeMac(const QUuid& id);
    void moveMacs(const QList<int>& fromOffsets, int toOffset);
    // An edit of the address, the user name or a service's switch or port forgets the Mac's answers
    // (its row reads "Checking…") and probes it again at once.
    void updateMac(const Mac& mac);
    void scheduleSave();
    void saveNow();
    bool hasUnsavedChanges() const { return m_unsaved; }

    // --- availability polling ---
    void startPolling();
    void setFastPolling(bool on);
    void refreshAvailability(std::function<void()> done = {}); // `done` runs on the main thread
    bool anyMacOnline() const;
    int onlineMacCount() const; // Macs with some service found open in the latest pass
    QString statusWord(const Mac& mac) const;
    // Why the services that did not answer in the latest pass failed, one line per distinct cause; empty
    // while none failed or nothing is known yet.
    QString statusDetail(const Mac& mac) const;
    // The latest pass found the screen port closed while SSH answered: a Mac set to connect through SSH
    // automatically does so now.
    bool screenOnlyThroughSsh(const Mac& mac) const;
    // The viewer reaches the screen through SSH: the Mac is set so always, or automatically while the
    // screen port does not answer but SSH does.
    bool screenGoesThroughSsh(const Mac& mac) const;
    bool isRefreshing() const { return m_refreshing; }
    // A session (a viewer window) uses the endpoint (serviceEndpoint): it is not probed meanwhile and
    // counts as open. Calls nest; each hold is released once.
    void holdEndpoint(const QString& endpoint);
    void releaseEndpoint(const QString& endpoint);
    bool isFastPolling() const { return m_fast; }

    // --- waking a sleeping Mac ---
    // A wake address is known and the latest pass found nothing open.
    bool canWake(const Mac& mac) const;
    // "Wake" was sent and the Mac has not answered since, for at most wakeDuration.
    bool isWaking(const QUuid& id) const;
    // Sends the magic packet in the background; then polls fast until the Mac answers or the time is
    // over. A failure to send is said in the hint.
    void wake(const Mac& mac);

    // --- opening services ---
    // Hands the service's URL to the opener; when the opener reports that nothing opened it, the hint
    // says why (a Screen Sharing link with no handler asks for the program's own viewer instead).
    void openService(Service service, const Mac& mac);
    // The installed VPN client, looked up by its two identifiers in order, or nothing.
    std::optional<QString> vpnAppLocation() const;

    // --- login item ---
    bool isOpenAtLogin() const;
    void setOpenAtLogin(bool on);

signals:
    void macsChanged();
    void availabilityChanged();
    void hintChanged();
    void loginItemMessageChanged();
    void listFileMessageChanged();
    void settingsSelectionChanged();
    // A change that is not one of the properties (the login item's system state): redraw from scratch.
    void changed();
    void passStarted();  // a probe pass began (for tests and benchmarks)
    void passFinished(); // its results were stored
    // Nothing on this computer opens vnc:// links: show the whole remote desktop in our own viewer.
    void wholeDesktopViewerRequested(const QUuid& macID);

private:
    void setAvailability(AvailabilityMap availability);
    void setLoginItemMessage(const std::optional<QString>& message);
    QList<Mac> loadList();
    void keepUnreadableFile(const QString& reason);
    void stopKeepingUnreadableFile();
    QString unreadableReason(const sys::RegularFileContents& contents) const;
    int moveListFileAside(QString& movedTo);
    bool changedOnDisk(const sys::RegularFileContents& contents) const;
    bool keepTheirVersion(); // before a save over a file that another program changed
    void followListFile();
    void reloadList(QList<Mac> macs);
    void setListFileMessage(const std::optional<QString>& message);
    void tellAboutListFile(const QString& message);
    void reportSaveFailure(const QString& reason);
    void runPollPass();
    void restartPolling(); // a pass at once (or an answer from the running one), then the chosen sleep
    void showOpenOutcome(const OpenOutcome& outcome, Service service, const Mac& mac);
    void probeAgain(const Mac& mac);
    void forgetAvailability(const QUuid& id);
    void afterAvailabilityChanged(); // ends waking for Macs that answer, learns their wake addresses
    void learnWakeAddresses(const QList<Mac>& macs);
    void keepWakeAddress(const QUuid& id, const QString& address, const QString& learnt);
    void startWaking(const QUuid& id);
    void stopWaking(const QUuid& id);
    bool pollsFast() const;

    MacStoreOptions m_options;
    QString m_listFilePath;
    // A list file that could not be read is never written over: the store starts empty and leaves it
    // alone until the list changes, and that change first moves it to a backup path.
    bool m_keepingUnreadableFile = false;
    bool m_unsaved = false; // the list changed since it was last read or written
    // The bytes the file held when the store last read or wrote it (none: there was no file), so that a
    // change by another program is told from the store's own writes.
    std::optional<QByteArray> m_diskBytes;
    ListFileWatcher* m_watcher = nullptr;
    QList<Mac> m_macs;
    AvailabilityMap m_availability;
    std::optional<QString> m_hint;
    std::optional<QString> m_loginItemMessage;
    std::optional<QString> m_listFileMessage;
    std::optional<SettingsItem> m_settingsSelection = SettingsItem::general();

    QTimer m_saveTimer;          // the pending debounced save (single shot)
    std::shared_ptr<WakeUpTimer> m_pollTimer;
    bool m_polling = false;
    unsigned m_pollLoop = 0; // counts restarts, so a pass of an earlier loop schedules nothing
    bool m_fast = false;
    bool m_refreshing = false;
    quint64 m_openings = 0; // counts openService calls that reached the opener
    // Per Mac, how often an edit made its answers stale: answers to a probe of an older version of
    // the record are dropped.
    QHash<QUuid, quint64> m_probeVersions;
    QHash<QString, int> m_heldEndpoints; // with how many sessions hold each
    QHash<QUuid, QPointer<QTimer>> m_waking; // each Mac being woken, with the end of its wake-up time
    QSet<QUuid> m_learning;                  // wake-address lookups in flight
    // Work handed back from other threads runs only while this lives (checked on the main thread).
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};

Q_DECLARE_METATYPE(AvailabilityMap)
