#pragma once
// The picture of one remote monitor and the input that goes back to it. Draws the pinned monitor's
// part of the framebuffer picture letter-boxed on black, smoothly scaled, at most 30 times a second;
// forwards pointer, wheel and keys to the session's connection, mapped into the pinned monitor.
// Every key except Super+W (close), Super+Q (quit) and F11 (full screen) goes to the remote Mac, Tab
// included. What it
// holds pressed there is released when the view loses the keyboard, hides or the connection ends.
// Over the picture the local cursor takes the remote pointer's shape, scaled with the picture.
#include "rfb/Connection.h"
#include "viewer/HeldInput.h"
#include "viewer/MonitorScaler.h"
#include "viewer/RenderThrottle.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/WheelSteps.h"

#include <QCursor>
#include <QImage>
#include <QPointer>
#include <QTransform>
#include <QWidget>

#include <memory>
#include <optional>

class SessionConnection;
class ViewerSession;

class ViewerView final : public QWidget {
    Q_OBJECT

public:
    explicit ViewerView(ViewerSession* session, QWidget* parent = nullptr);

    // Whether a picture is shown (false: black).
    bool hasPicture() const { return m_framebuffer != nullptr; }
    using QWidget::render; // beside render(framebuffer) below

signals:
    void closeRequested(); // Super+W
    void quitRequested(); // Super+Q
    void fullScreenToggled(); // F11

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void frameArrived(const std::shared_ptr<rfb::Framebuffer>& framebuffer);
    void renderNewest();
    void render(std::shared_ptr<rfb::Framebuffer> framebuffer);
    void scaleWhole(const rfb::Picture& picture, const QRect& crop, const QRect& pixels);
    // The device pixels the picture covers through `toDevice`; empty before a monitor is chosen.
    QRect picturePixels(const QTransform& toDevice) const;
    // The pinned monitor's part of `picture`, or an empty rectangle when the picture does not hold it.
    QRect monitorCrop(const rfb::Picture& picture) const;
    void layoutApplied();
    // The remote pointer's shape for the picture's current scale, and whether the cursor shows it.
    void rebuildCursor();
    // `position`: the pointer's in the view, or none while it is elsewhere.
    void showCursorAt(const std::optional<QPointF>& position);

    // The session's connection, or nullptr while there is none; input goes nowhere then.
    SessionConnection* connection() const;
    // Where a position in the view lands on the pinned monitor, or nothing before one is chosen.
    std::optional<RemotePoint> remotePointAt(const QPointF& position) const;
    void sendButton(QMouseEvent* event, bool down);
    void sendKeys(QKeyEvent* event, bool down);
    void syncModifiers(Qt::KeyboardModifiers now);
    // Lets go of every key, modifier and button held on the remote Mac.
    void releaseHeld();

    QPointer<ViewerSession> m_session;
    RenderThrottle m_throttle;
    // Where the picture shown comes from, or nullptr while black. Its pictures are only looked at while
    // scaling, never held, so the connection keeps just one beyond what it decodes into.
    std::shared_ptr<rfb::Framebuffer> m_framebuffer;
    MonitorScaler m_scaler;
    // The scaler holds m_framebuffer's picture m_scaledSerial, cut at m_scaledCrop, for m_scaledPixels.
    bool m_scaled = false;
    uint64_t m_scaledSerial = 0;
    QRect m_scaledCrop;
    QRect m_scaledPixels;
    QTransform m_toDevice; // the last paint's, which the next render scales for
    Qt::KeyboardModifiers m_heldModifiers;
    HeldInput m_held;
    RemotePoint m_lastPoint; // where the pointer was last sent
    std::optional<QCursor> m_remoteCursor; // none until the server sends a shape
    bool m_showsRemoteCursor = false;
    std::optional<QPointF> m_pointer; // over the view, as its last enter, move or leave said
    WheelSteps m_wheel;
};
