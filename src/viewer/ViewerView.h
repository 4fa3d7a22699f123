#pragma once
// The picture of one remote monitor and the input that goes back to it. Draws the pinned monitor's
// part of the framebuffer picture letter-boxed on black, smoothly scaled, at most 30 times a second;
// forwards pointer, wheel and keys to the session's connection, mapped into the pinned monitor.
// Every key except Super+W (close) and Super+Q (quit) goes to the remote Mac, Tab included.
#include "rfb/Connection.h"
#include "viewer/MonitorScaler.h"
#include "viewer/RenderThrottle.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/WheelSteps.h"

#include <QImage>
#include <QPointer>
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

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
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
    // The pinned monitor's part of `picture`, or an empty rectangle when the picture does not hold it.
    QRect monitorCrop(const rfb::Picture& picture) const;
    void layoutApplied();

    // The session's connection, or nullptr while there is none; input goes nowhere then.
    SessionConnection* connection() const;
    // Where a position in the view lands on the pinned monitor, or nothing before one is chosen.
    std::optional<RemotePoint> remotePointAt(const QPointF& position) const;
    void sendButton(QMouseEvent* event, bool down);
    void sendKeys(QKeyEvent* event, bool down);
    void syncModifiers(Qt::KeyboardModifiers now);

    QPointer<ViewerSession> m_session;
    RenderThrottle m_throttle;
    // Where the picture shown comes from, or nullptr while black. Its pictures are only looked at while
    // scaling, never held, so the connection keeps just one beyond what it decodes into.
    std::shared_ptr<rfb::Framebuffer> m_framebuffer;
    MonitorScaler m_scaler;
    bool m_scaled = false; // the scaler holds a picture taken since the last render()
    Qt::KeyboardModifiers m_heldModifiers;
    WheelSteps m_wheel;
};
