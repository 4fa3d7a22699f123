#pragma once
// Tells whether a system tray is there and when one appears: a StatusNotifierItem host (the
// org.kde.StatusNotifierWatcher service on the session bus with a host registered) or an XEmbed tray
// (an owner of the X selection _NET_SYSTEM_TRAY_S<screen>). At login the tray often starts after us,
// and a tray may also be restarted. Main thread.
#include <QAbstractNativeEventFilter>
#include <QObject>

class QDBusServiceWatcher;

class TrayWatch : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit TrayWatch(QObject* parent = nullptr);
    ~TrayWatch() override;

    bool statusNotifierWatcherPresent() const; // a host may still be on its way
    bool statusNotifierHostPresent() const;
    // Whether the watcher lists an item of this process (as its connection or as Qt's item name).
    bool ownItemRegistered() const;
    bool xembedTrayPresent() const;
    bool trayPresent() const { return statusNotifierHostPresent() || xembedTrayPresent(); }

signals:
    // A tray came (or came back); trayPresent() may be checked again.
    void trayAppeared();
    // A StatusNotifierWatcher came (or came back): items shown before must register with it again.
    void statusNotifierWatcherAppeared();

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void watchXembedManagers();

    QDBusServiceWatcher* m_watcherService;
    unsigned m_managerAtom = 0; // MANAGER, the tray's announcement on the root window
    unsigned m_trayAtom = 0;    // _NET_SYSTEM_TRAY_S<screen>
};
