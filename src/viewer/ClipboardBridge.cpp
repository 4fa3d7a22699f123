#include "viewer/ClipboardBridge.h"

#include "viewer/ViewerSession.h"

#include <QClipboard>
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
    m_shared = text;
    QGuiApplication::clipboard()->setText(text);
}

void ClipboardBridge::followLocal()
{
    // Copied here (or by another viewer) while this window is in the background: newer than what the
    // server sent before, so that text no longer waits.
    if (!m_window->isActiveWindow())
        m_waiting.reset();
    offerLocal();
}

void ClipboardBridge::followActivation()
{
    if (m_waiting && m_window->isActiveWindow())
        applyRemote(*m_waiting);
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
