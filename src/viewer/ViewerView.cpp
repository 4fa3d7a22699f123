#include "viewer/ViewerView.h"

#include "viewer/LocalShortcut.h"
#include "viewer/ModifierKeys.h"
#include "viewer/RemoteCursor.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/ViewerSession.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <utility>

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
        connect(session, &ViewerSession::connectionEnding, this, &ViewerView::releaseHeld);
        connect(session, &ViewerSession::cursorChanged, this, &ViewerView::rebuildCursor);
    }
}

// --- drawing ---

void ViewerView::frameArrived(const std::shared_ptr<rfb::Framebuffer>& framebuffer)
{
    if (!m_session || !m_session->current())
        return;
    const RenderThrottle::Clock::time_point now = RenderThrottle::Clock::now();
    switch (m_throttle.updateArrived(now)) {
    case RenderThrottle::Action::renderNow:
        render(framebuffer);
        break;
    case RenderThrottle::Action::scheduleDeferred:
        QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(m_throttle.deferral(now)), Qt::PreciseTimer,
            this, &ViewerView::renderNewest);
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
    const bool sameSource = m_scaled && framebuffer == m_framebuffer;
    const QRect pixels = picturePixels(m_toDevice);
    bool shows = false;
    bool whole = true;
    QRegion changed; // device pixels
    if (framebuffer)
        framebuffer->readPicture([&](const rfb::Picture& picture) {
            const QRect crop = monitorCrop(picture);
            shows = !crop.isEmpty();
            if (!shows || pixels.isEmpty()) {
                m_scaled = false; // scaled when painted
                return;
            }
            // Only what changed since the picture scaled last is scaled again and drawn.
            const std::optional<std::vector<rfb::Rect>> changes = sameSource && crop == m_scaledCrop
                    && pixels == m_scaledPixels
                ? framebuffer->changesBetween(m_scaledSerial, picture.serial)
                : std::nullopt;
            if (!changes) {
                scaleWhole(picture, crop, pixels);
                return;
            }
            whole = false;
            for (const rfb::Rect& r : *changes) {
                const QRect part = MonitorScaler::reachedBy(QRect(r.x, r.y, r.w, r.h), crop, pixels.size());
                if (part.isEmpty())
                    continue;
                m_scaler.rescale(picture, crop, part);
                changed += part.translated(pixels.topLeft());
            }
            m_scaledSerial = picture.serial;
        });
    if (!shows) {
        m_framebuffer.reset();
        m_scaled = false;
        update();
        return;
    }
    m_framebuffer = std::move(framebuffer);
    // Painted and shown at once rather than on the event loop's next turn: the picture is ready now.
    if (whole) {
        repaint();
        return;
    }
    const QTransform toView = m_toDevice.inverted();
    QRegion parts;
    for (const QRect& part : changed)
        parts += toView.mapRect(QRectF(part)).toAlignedRect();
    if (!parts.isEmpty())
        repaint(parts);
}

void ViewerView::scaleWhole(const rfb::Picture& picture, const QRect& crop, const QRect& pixels)
{
    m_scaler.scale(picture, crop, pixels.size());
    m_scaled = true;
    m_scaledSerial = picture.serial;
    m_scaledCrop = crop;
    m_scaledPixels = pixels;
}

QRect ViewerView::picturePixels(const QTransform& toDevice) const
{
    if (!m_session || toDevice.isRotating())
        return {};
    return nearestPixelEdges(toDevice.mapRect(fitRect(size(), m_session->current())));
}

QRect ViewerView::monitorCrop(const rfb::Picture& picture) const
{
    const bool whole = picture.width > 0 && picture.height > 0
        && picture.pixels.size() >= size_t(picture.width) * size_t(picture.height);
    if (!whole || !m_session || !m_session->current())
        return {};
    // Only the monitor's own pixels are read, so smooth scaling cannot sample the neighbouring monitor
    // at the edges.
    return cropRect(*m_session->current(), QRect(picture.x, picture.y, picture.width, picture.height));
}

void ViewerView::layoutApplied()
{
    // Black until the next update: the picture at hand may still hold another monitor's pixels where
    // the pinned one now lies. The session asks the server for that update.
    m_framebuffer.reset();
    m_scaled = false;
    update();
    rebuildCursor(); // the monitor's size may have changed, and with it the scale
}

void ViewerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rebuildCursor();
}

void ViewerView::rebuildCursor()
{
    const std::optional<ScreenRect> current = m_session ? m_session->current() : std::nullopt;
    const std::shared_ptr<const rfb::Cursor> shape = m_session ? m_session->cursor() : nullptr;
    m_remoteCursor.reset();
    if (shape && current && current->width > 0)
        m_remoteCursor = remoteCursor(*shape, fitRect(size(), current).width() / current->width, devicePixelRatioF());
    m_showsRemoteCursor = false;
    // Where the pointer's last event left it: asking the window system would cost a round trip for
    // every shape a server sends.
    showCursorAt(m_pointer);
}

void ViewerView::showCursorAt(const std::optional<QPointF>& position)
{
    m_pointer = position;
    // Over the black bars, and before the server sent a shape, the desktop's own arrow.
    const bool overPicture = m_remoteCursor && m_session && position
        && fitRect(size(), m_session->current()).contains(*position);
    if (overPicture == m_showsRemoteCursor)
        return;
    m_showsRemoteCursor = overPicture;
    if (overPicture)
        setCursor(*m_remoteCursor);
    else
        unsetCursor();
}

void ViewerView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    showCursorAt(event->position());
}

void ViewerView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    showCursorAt(std::nullopt);
}

void ViewerView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // In device pixels through the painter's own transform: render() and grab() may paint at another
    // density than the screen's, and the widget may sit at a fraction of a device pixel.
    m_toDevice = painter.deviceTransform();
    const QRect pixels = m_framebuffer ? picturePixels(m_toDevice) : QRect();
    // Scaled by render() for the last transform painted with; a new size or place scales the newest
    // picture, which is at least as new as the one rendered.
    if (!pixels.isEmpty() && (!m_scaled || pixels != m_scaledPixels)) {
        bool scaled = false;
        m_framebuffer->readPicture([&](const rfb::Picture& picture) {
            if (const QRect crop = monitorCrop(picture); !crop.isEmpty()) {
                scaleWhole(picture, crop, pixels);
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
    const QRectF target = m_toDevice.inverted().mapRect(QRectF(pixels));
    // Black only around the picture: filling under it too would touch every pixel twice a frame. The
    // pixels the picture covers only in part stay in the black, drawn over where it reaches them.
    // Both are clipped to what needs painting, so a small change draws only its own pixels.
    const QRect inside(QPoint(int(std::ceil(target.left())), int(std::ceil(target.top()))),
        QPoint(int(std::floor(target.right())) - 1, int(std::floor(target.bottom())) - 1));
    for (const QRect& bar : QRegion(rect()).subtracted(QRegion(inside)))
        painter.fillRect(bar, Qt::black);
    if (m_toDevice.type() > QTransform::TxTranslate) {
        painter.drawImage(target, m_scaler.image());
        return;
    }
    // One device pixel a pixel: what is one colour is filled straight in, and only the rest copied.
    const QPoint origin = target.topLeft().toPoint();
    QRegion copied = event->region() & QRect(origin, m_scaler.imageBesideSolidParts().size());
    for (const MonitorScaler::SolidPart& part : m_scaler.solidParts()) {
        const QRect area = part.rect.translated(origin);
        if (!copied.intersects(area))
            continue;
        painter.fillRect(area, QColor::fromRgb(part.colour));
        copied -= area;
    }
    for (const QRect& r : copied)
        painter.drawImage(r.topLeft(), m_scaler.imageBesideSolidParts(), r.translated(-origin));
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
    // On a monitor of another density the remote pointer needs other device pixels.
    if (QWindow* handle = window()->windowHandle())
        connect(handle, &QWindow::screenChanged, this, &ViewerView::rebuildCursor, Qt::UniqueConnection);
    setFocus(Qt::OtherFocusReason);
}

void ViewerView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Modifiers pressed or released while another window had the keyboard.
    syncModifiers(forwardedModifiers(QGuiApplication::queryKeyboardModifiers()));
}

void ViewerView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Releases typed in another window never reach us: nothing may stay down on the remote Mac.
    releaseHeld();
}

void ViewerView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    releaseHeld();
}

void ViewerView::releaseHeld()
{
    const std::vector<uint32_t> keys = m_held.takeKeys();
    const std::vector<rfb::MouseButton> buttons = m_held.takeButtons();
    SessionConnection* connection = this->connection();
    if (!connection) {
        m_heldModifiers = {};
        return;
    }
    for (const uint32_t code : keys)
        connection->keyUp(code);
    for (const rfb::MouseButton button : buttons)
        connection->buttonUp(button, m_lastPoint.x, m_lastPoint.y);
    syncModifiers(Qt::NoModifier);
}

// --- pointer ---

namespace {

// The protocol numbers three buttons; back, forward and the rest have no number and are not sent.
std::optional<rfb::MouseButton> remoteButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return rfb::MouseButton::left;
    case Qt::RightButton:
        return rfb::MouseButton::right;
    case Qt::MiddleButton:
        return rfb::MouseButton::middle;
    default:
        return std::nullopt;
    }
}

} // namespace

SessionConnection* ViewerView::connection() const
{
    // Input only: a view-only session sends none.
    return m_session && !m_session->isViewOnly() ? m_session->connection() : nullptr;
}

std::optional<RemotePoint> ViewerView::remotePointAt(const QPointF& position) const
{
    return remotePoint(position, size(), m_session->current());
}

void ViewerView::sendButton(QMouseEvent* event, bool down)
{
    SessionConnection* connection = this->connection();
    const std::optional<rfb::MouseButton> button = remoteButton(event->button());
    if (!connection || !button)
        return;
    const std::optional<RemotePoint> point = remotePointAt(event->position());
    if (!point)
        return;
    m_lastPoint = *point;
    if (down) {
        m_held.pressButton(*button);
        connection->buttonDown(*button, point->x, point->y);
    } else if (m_held.releaseButton(*button)) {
        connection->buttonUp(*button, point->x, point->y);
    }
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
    showCursorAt(event->position());
    const Qt::MouseButtons buttons = event->buttons();
    // Drags with the left or right button always move; drags with other buttons never do; plain
    // moves only while this window is the active one.
    const bool dragging = buttons & (Qt::LeftButton | Qt::RightButton);
    if (!dragging && (buttons != Qt::NoButton || !window()->isActiveWindow()))
        return;
    SessionConnection* connection = this->connection();
    if (!connection)
        return;
    if (const std::optional<RemotePoint> point = remotePointAt(event->position())) {
        m_lastPoint = *point;
        connection->pointerMove(point->x, point->y);
    }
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
    rfb::ModifierKeyCodes codes = connection->modifierKeyCodes();
    if (m_session->mac().commandForControl)
        std::swap(codes.control, codes.command);
    for (const ModifierKeyEvent& change : modifierChanges(m_heldModifiers, now, codes)) {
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
    // A release sends what the press sent: translated again, Shift+A released after Shift would be "a".
    const uint64_t key = HeldInput::keyId(event->nativeScanCode(), event->key());
    const std::vector<uint32_t> codes = down
        ? m_held.pressKey(key, rfb::translateKey(event->nativeVirtualKey(), event->key(), typedText(*event)))
        : m_held.releaseKey(key);
    for (const uint32_t code : codes) {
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
    case LocalShortcut::toggleFullScreen:
        emit fullScreenToggled();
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
    if (event->isAutoRepeat())
        return;
    sendKeys(event, false); // nothing for a key whose press was not sent (a local shortcut)
}
