#include "viewer/ViewerView.h"

#include "viewer/LocalShortcut.h"
#include "viewer/ModifierKeys.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/ViewerSession.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

ViewerView::ViewerView(ViewerSession* session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("viewerPicture"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_KeyCompression, false);
    if (session) {
        connect(session, &ViewerSession::framebufferArrived, this, &ViewerView::frameArrived);
        connect(session, &ViewerSession::layoutApplied, this, &ViewerView::layoutApplied);
    }
}

// --- drawing ---

void ViewerView::frameArrived(const std::shared_ptr<rfb::Framebuffer>& framebuffer)
{
    if (!m_session || !m_session->current())
        return;
    switch (m_throttle.updateArrived(RenderThrottle::Clock::now())) {
    case RenderThrottle::Action::renderNow:
        render(framebuffer);
        break;
    case RenderThrottle::Action::scheduleDeferred:
        QTimer::singleShot(RenderThrottle::deferral, this, &ViewerView::renderNewest);
        break;
    case RenderThrottle::Action::drop:
        break;
    }
}

void ViewerView::renderNewest()
{
    m_throttle.deferredRenderDue();
    if (!m_session || !m_session->connection())
        return;
    if (std::shared_ptr<rfb::Framebuffer> newest = m_session->connection()->framebuffer())
        render(std::move(newest));
}

void ViewerView::render(std::shared_ptr<rfb::Framebuffer> framebuffer)
{
    m_throttle.rendered(RenderThrottle::Clock::now());
    m_framebuffer.reset();
    m_scaled = false;
    bool shows = false;
    if (framebuffer)
        framebuffer->readPicture([&](const rfb::Picture& p) { shows = !monitorCrop(p).isEmpty(); });
    if (shows)
        m_framebuffer = std::move(framebuffer);
    update();
}

QRect ViewerView::monitorCrop(const rfb::Picture& picture) const
{
    const bool whole = picture.width > 0 && picture.height > 0
        && picture.pixels.size() >= size_t(picture.width) * size_t(picture.height);
    if (!whole || !m_session || !m_session->current())
        return {};
    // Only the monitor's own pixels are read, so smooth scaling cannot sample the neighbouring monitor
    // at the edges.
    return cropRect(*m_session->current(), QSize(picture.width, picture.height));
}

void ViewerView::layoutApplied()
{
    // Black until the next update: the picture at hand may still hold another monitor's pixels where
    // the pinned one now lies. The session asks the server for that update.
    m_framebuffer.reset();
    m_scaled = false;
    update();
}

void ViewerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // In device pixels through the painter's own transform: render() and grab() may paint at another
    // density than the screen's, and the widget may sit at a fraction of a device pixel.
    const QTransform toDevice = painter.deviceTransform();
    const QRect pixels = m_framebuffer && m_session && !toDevice.isRotating()
        ? nearestPixelEdges(toDevice.mapRect(fitRect(size(), m_session->current())))
        : QRect();
    // Scaled once per picture and size: expose and repaint events between updates only draw it again.
    // A new size scales the newest picture, which is at least as new as the one rendered.
    if (!pixels.isEmpty() && (!m_scaled || m_scaler.image().size() != pixels.size())) {
        bool scaled = false;
        m_framebuffer->readPicture([&](const rfb::Picture& picture) {
            if (const QRect crop = monitorCrop(picture); !crop.isEmpty()) {
                m_scaler.scale(picture, crop, pixels.size());
                scaled = true;
            }
        });
        m_scaled = scaled;
        if (!scaled) // the newest picture no longer holds the pinned monitor: black until the next one
            m_framebuffer.reset();
    }
    if (pixels.isEmpty() || !m_scaled) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QRectF target = toDevice.inverted().mapRect(QRectF(pixels));
    // Black only around the picture: filling under it too would touch every pixel twice a frame. The
    // pixels the picture covers only in part stay in the black, drawn over where it reaches them.
    const QRect inside(QPoint(int(std::ceil(target.left())), int(std::ceil(target.top()))),
        QPoint(int(std::floor(target.right())) - 1, int(std::floor(target.bottom())) - 1));
    for (const QRect& bar : QRegion(rect()).subtracted(QRegion(inside)))
        painter.fillRect(bar, Qt::black);
    painter.drawImage(target, m_scaler.image());
}

// --- focus ---

bool ViewerView::event(QEvent* event)
{
    // Keys that would be shortcuts of this program belong to the remote Mac.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool ViewerView::focusNextPrevChild(bool)
{
    return false;
} // Tab and Backtab go to the remote Mac

void ViewerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

void ViewerView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Modifiers pressed or released while another window had the keyboard.
    syncModifiers(forwardedModifiers(QGuiApplication::queryKeyboardModifiers()));
}

// --- pointer ---

namespace {

rfb::MouseButton remoteButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return rfb::MouseButton::left;
    case Qt::RightButton:
        return rfb::MouseButton::right;
    default:
        return rfb::MouseButton::middle; // every further button
    }
}

} // namespace

SessionConnection* ViewerView::connection() const
{
    return m_session ? m_session->connection() : nullptr;
}

std::optional<RemotePoint> ViewerView::remotePointAt(const QPointF& position) const
{
    return remotePoint(position, size(), m_session->current());
}

void ViewerView::sendButton(QMouseEvent* event, bool down)
{
    SessionConnection* connection = this->connection();
    if (!connection)
        return;
    const std::optional<RemotePoint> point = remotePointAt(event->position());
    if (!point)
        return;
    if (down)
        connection->buttonDown(remoteButton(event->button()), point->x, point->y);
    else
        connection->buttonUp(remoteButton(event->button()), point->x, point->y);
}

void ViewerView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    sendButton(event, true);
}

void ViewerView::mouseReleaseEvent(QMouseEvent* event)
{
    sendButton(event, false);
}

void ViewerView::mouseMoveEvent(QMouseEvent* event)
{
    const Qt::MouseButtons buttons = event->buttons();
    // Drags with the left or right button always move; drags with other buttons never do; plain
    // moves only while this window is the active one.
    const bool dragging = buttons & (Qt::LeftButton | Qt::RightButton);
    if (!dragging && (buttons != Qt::NoButton || !window()->isActiveWindow()))
        return;
    SessionConnection* connection = this->connection();
    if (!connection)
        return;
    if (const std::optional<RemotePoint> point = remotePointAt(event->position()))
        connection->pointerMove(point->x, point->y);
}

void ViewerView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    SessionConnection* connection = this->connection();
    if (!connection)
        return;
    const std::optional<RemotePoint> point = remotePointAt(event->position());
    if (!point)
        return;
    for (const WheelStep& step : m_wheel.take(event->pixelDelta(), event->angleDelta()))
        connection->wheel(step.direction, point->x, point->y, step.steps);
}

// --- keys ---

void ViewerView::syncModifiers(Qt::KeyboardModifiers now)
{
    SessionConnection* connection = this->connection();
    if (!connection)
        return;
    for (const ModifierKeyEvent& change :
        modifierChanges(m_heldModifiers, now, connection->modifierKeyCodes())) {
        if (change.down)
            connection->keyDown(change.keyCode);
        else
            connection->keyUp(change.keyCode);
    }
    m_heldModifiers = now;
}

namespace {

// The modifiers after a modifier key's own press or release, which some platforms report late.
Qt::KeyboardModifiers modifiersAfter(const QKeyEvent& event)
{
    Qt::KeyboardModifiers now = forwardedModifiers(event.modifiers());
    now.setFlag(modifierOfKey(event.key()), event.type() == QEvent::KeyPress);
    return now;
}

// The characters the key types, without control characters that Control turns them into.
std::string typedText(const QKeyEvent& event)
{
    const QString text = event.text();
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return {};
    }
    return text.toStdString();
}

} // namespace

void ViewerView::sendKeys(QKeyEvent* event, bool down)
{
    SessionConnection* connection = this->connection();
    if (!connection)
        return;
    for (const uint32_t code :
        rfb::translateKey(event->nativeVirtualKey(), event->key(), typedText(*event))) {
        if (down)
            connection->keyDown(code);
        else
            connection->keyUp(code);
    }
}

void ViewerView::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    if (modifierOfKey(event->key()) != Qt::NoModifier) {
        syncModifiers(modifiersAfter(*event));
        return;
    }
    switch (localShortcut(event->key(), event->modifiers())) {
    case LocalShortcut::closeWindow:
        emit closeRequested();
        return;
    case LocalShortcut::quit:
        emit quitRequested();
        return;
    case LocalShortcut::none:
        sendKeys(event, true); // auto-repeats too, like any key down
        return;
    }
}

void ViewerView::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    if (modifierOfKey(event->key()) != Qt::NoModifier) {
        syncModifiers(modifiersAfter(*event));
        return;
    }
    if (event->isAutoRepeat() || localShortcut(event->key(), event->modifiers()) != LocalShortcut::none)
        return;
    sendKeys(event, false);
}
