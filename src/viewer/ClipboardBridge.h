#pragma once
// Carries clipboard text between this desktop and the remote Mac for one viewer window. The server's
// text becomes the local clipboard only while the window is active: what comes meanwhile waits (the
// latest of it) until the window becomes active again, unless something newer was copied here in
// between, so a server cannot overwrite what the user copied in another window. Local text goes to
// the server when it changes while the window is active, when the window becomes active after it
// changed elsewhere, and when a connection is up; text that came from the server is not sent back.
// On Wayland the compositor takes a new clipboard only with the serial of a recent input event, and
// Qt quotes the window's latest key or click, not the activation: text that waited is set once more
// after the first key or click in the window, unless something newer was copied or came meanwhile.
#include <QObject>
#include <QString>

#include <optional>

class QWidget;
class ViewerSession;

class ClipboardBridge final : public QObject {
    Q_OBJECT

public:
    // `window` is any widget of the viewer window; the bridge lives as long as `session`.
    ClipboardBridge(ViewerSession* session, QWidget* window);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void takeRemote(const QString& text);
    void applyRemote(const QString& text);
    void reapplyRemote();
    void followLocal();
    void followActivation();
    void offerLocal();
    void followPhase();

    ViewerSession* m_session;
    QWidget* m_window;
    std::optional<QString> m_shared;  // the text both sides have now, as far as this bridge knows
    std::optional<QString> m_waiting; // the server's latest text, come while the window was not active
    std::optional<QString> m_reapply; // the waited text, to be set again on the window's first input (Wayland)
};
