#pragma once
// The model of one viewer window: one RFB connection to one Mac's screen-sharing server, seen through
// one screen slot or, for the whole-desktop slot, as the whole framebuffer with every monitor. It
// answers the library's credential requests, follows the connection's state into `phase`, pins one
// remote monitor and hands framebuffer updates to its view.
//
// Threads: everything public runs on the main thread. The connection calls back on its own thread;
// credential requests are answered there, the layout is pinned and logged there, and everything else
// (state, `current`, updates) is handed to the main thread, so `current` is only ever touched there.
#include "model/Mac.h"
#include "platform/MainThreadPoster.h"
#include "platform/SecretText.h"
#include "viewer/Phase.h"
#include "viewer/PinnedScreen.h"
#include "viewer/SessionConnection.h"
#include "viewer/ViewerDependencies.h"

#include <QObject>

#include <memory>
#include <optional>

class ViewerSession final : public QObject {
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)

public:
    // The slot that shows the whole framebuffer, letter-boxed, instead of one pinned monitor.
    static constexpr int wholeDesktopSlot = -1;

    // With a user name, reads the stored password ("Connecting…" meanwhile) and connects with it; the
    // sign-in form shows when there is none, or when the keyring takes longer than its patience.
    ViewerSession(const Mac& mac, int slot, ViewerDependencies deps, QObject* parent = nullptr);
    ~ViewerSession() override; // disconnects

    const Phase& phase() const { return m_phase; }
    const Mac& mac() const { return m_mac; }
    int slot() const { return m_slot; }
    bool isWholeDesktop() const { return m_slot == wholeDesktopSlot; }
    const QString& username() const { return m_username; }
    // The remote monitor shown now (the whole framebuffer for the whole desktop); none until a layout
    // has chosen one.
    const std::optional<ScreenRect>& current() const { return m_current; }
    // The remote pointer's shape, as the server last sent it; none before it sent one.
    const std::shared_ptr<const rfb::Cursor>& cursor() const { return m_cursor; }
    // Whether the current (or last) connection runs through ssh.
    bool throughSsh() const { return m_throughSsh; }
    // Why ssh refused to carry the screen, when that ended the last connection: the window then offers
    // Remote Login in a terminal, where ssh can ask what it may not ask here.
    bool sshRefused() const { return m_sshRefused; }
    // The connection input goes to; none before the first connectToMac() and after disconnectFromMac().
    SessionConnection* connection() const { return m_connection.get(); }
    // The connected server has not answered for a while; the connection waits on.
    bool isStalled() const { return m_stalled; }
    // Nothing of the keyboard or the pointer goes to the Mac (the clipboard still does); starts as
    // the Mac's own setting.
    bool isViewOnly() const { return m_viewOnly; }
    void setViewOnly(bool on);

    // Builds and starts a new connection (named apart from QObject::connect, which it would hide).
    void connectToMac();
    void signIn(const QString& user, const QString& password, bool remember);
    // A new connection with the credentials of the last one; the sign-in form when there are none.
    void reconnect();
    // Ends the connection at the user's word: the window stays and says so, with Reconnect.
    void endSession();
    // Asks the server for the whole shown monitor again, as if nothing of it were drawn yet.
    void refreshScreen();
    // Keys the local desktop would keep for itself, for the Mac: pressed in order, released in reverse.
    enum class MacKeys { commandTab, commandSpace, forceQuit, missionControl };
    void sendMacKeys(MacKeys keys);
    // Ends the connection; nothing it posted before takes effect afterwards. The phase stays.
    void disconnectFromMac();
    // Hands local clipboard text to the current connection, if there is one.
    void sendClipboard(const QString& text);

signals:
    void phaseChanged();
    // Input to the connection is ending (closed by us or by the server, or view only begins): what
    // the view holds pressed is released now, while the connection still takes it.
    void connectionEnding();
    // A new layout was applied: the view drops its picture until the next update.
    void layoutApplied();
    // A password the user asked to remember could not be saved; the connection goes on regardless.
    void passwordNotKept();
    // The remote Mac's clipboard text.
    void remoteClipboardChanged(const QString& text);
    // Local clipboard text was too large for the Mac and stayed here; emitted once per session.
    void clipboardTooLarge(qint64 limitBytes);
    void framebufferArrived(const std::shared_ptr<rfb::Framebuffer>& framebuffer);
    void cursorChanged();
    void stalledChanged();
    void viewOnlyChanged();

private:
    class Events;

    void setPhase(const Phase& phase);
    void setStalled(bool stalled);
    void passwordLoaded(const std::optional<QString>& password);
    void releaseConnection();
    bool isCurrent(quint64 generation) const { return generation == m_generation; }

    // On the connection's thread.
    std::optional<rfb::Credential> credential(rfb::AuthenticationType type) const;
    std::optional<ScreenRect> pinLayout(const rfb::Framebuffer& framebuffer);

    // On the main thread.
    void handleState(const rfb::State& state);
    bool shouldTryThroughSsh(const rfb::State& state) const;
    void applyLayout(const std::optional<ScreenRect>& chosen);
    void requestPixelsOf(const std::optional<ScreenRect>& monitor);

    Mac m_mac;
    int m_slot;
    ViewerDependencies m_deps;
    Phase m_phase;
    QString m_username;
    std::optional<SecretText> m_password; // overwritten when replaced, dropped, or the session goes
    bool m_lookingUp = false; // the stored password is still being read, and no sign-in came first
    PinnedScreen m_pinned;
    std::optional<ScreenRect> m_current;
    std::shared_ptr<const rfb::Cursor> m_cursor;
    bool m_stalled = false;
    bool m_viewOnly = false;
    bool m_toldClipboardTooLarge = false;
    std::optional<std::array<int, 4>> m_region; // asked of the current connection
    bool m_throughSsh = false;
    bool m_triedDirectly = false; // an automatic tunnel after the screen port did not answer
    bool m_sshRefused = false;
    // Hands work from the connection's thread to this session; a std::mutex queue, so ThreadSanitizer
    // sees the hand-over (Qt's own event-queue lock is invisible to it).
    MainThreadPoster m_poster;
    std::unique_ptr<Events> m_events;
    std::unique_ptr<SessionConnection> m_connection;
    quint64 m_generation = 0; // which connection posted work belongs to
};
