#include "viewer/ClipboardBridge.h"

#include "viewer/ViewerSession.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

ClipboardBridge::ClipboardBridge(ViewerSession* session, QWidget* window)
    : QObject(session)
    , m_session(session)
    , m_window(window)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    connect(session, &ViewerSession::remoteClipboardChanged, this, &ClipboardBridge::takeRemote);
    connect(session, &ViewerSession::phaseChanged, this, &ClipboardBridge::followPhase);
    connect(clipboard, &QClipboard::dataChanged, this, &ClipboardBridge::followLocal);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &ClipboardBridge::followActivation);
}

bool ClipboardBridge::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Queued, so the text is set after Qt has taken this event's serial.
    if (m_reapply && (type == QEvent::KeyPress || type == QEvent::MouseButtonPress))
        QMetaObject::invokeMethod(this, &ClipboardBridge::reapplyRemote, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void ClipboardBridge::takeRemote(const QString& text)
{
    if (m_window->isActiveWindow())
        applyRemote(text);
    else
        m_waiting = text;
}

void ClipboardBridge::applyRemote(const QString& text)
{
    m_waiting.reset();
    m_reapply.reset();
    m_shared = text;
    QGuiApplication::clipboard()->setText(text);
}

void ClipboardBridge::reapplyRemote()
{
    if (!m_reapply)
        return;
    QGuiApplication::clipboard()->setText(*m_reapply);
    m_reapply.reset();
}

void ClipboardBridge::followLocal()
{
    // Copied here (or by another viewer) while this window is in the background: newer than what the
    // server sent before, so that text no longer waits.
    if (!m_window->isActiveWindow())
        m_waiting.reset();
    // Something other than the text set again was copied: that is newer.
    if (m_reapply && QGuiApplication::clipboard()->text() != *m_reapply)
        m_reapply.reset();
    offerLocal();
}

void ClipboardBridge::followActivation()
{
    if (!m_window->isActiveWindow()) {
        m_reapply.reset();
    } else if (m_waiting) {
        const QString text = *m_waiting;
        applyRemote(text);
        if (QGuiApplication::platformName().startsWith("wayland")) {
            m_reapply = text;
            if (QWindow* handle = m_window->window()->windowHandle())
                handle->installEventFilter(this);
        }
    }
    offerLocal();
}

void ClipboardBridge::offerLocal()
{
    const Phase::Kind phase = m_session->phase().kind();
    if (!m_window->isActiveWindow() || (phase != Phase::Kind::live && phase != Phase::Kind::waitingForScreen))
        return;
    const QString text = QGuiApplication::clipboard()->text();
    // An empty clipboard leaves the remote one as it is.
    if (text.isEmpty() || text == m_shared)
        return;
    m_shared = text;
    m_session->sendClipboard(text);
}

void ClipboardBridge::followPhase()
{
    switch (m_session->phase().kind()) {
    case Phase::Kind::connecting:
        m_shared.reset(); // a new connection: the server knows nothing of ours yet
        break;
    case Phase::Kind::live:
    case Phase::Kind::waitingForScreen:
        offerLocal();
        break;
    default:
        break;
    }
}
