#include "app/DropDownPanel.h"

#include "app/DesktopSession.h"
#include "app/PanelPlacement.h"
#include "app/SkipTaskbarHint.h"
#include "ui/menu/MenuView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// A click on the tray icon deactivates the panel just before the icon reports the click.
constexpr qint64 reopenGuardMs = 300;
constexpr int border = 1;
constexpr Qt::WindowFlags byIconFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

QScreen* screenAt(QPoint point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    return screen ? screen : QGuiApplication::primaryScreen();
}
} // namespace

DropDownPanel::DropDownPanel(QWidget* parent)
    : QWidget(parent, byIconFlags)
{
    setObjectName("dropDownPanel");
    setWindowTitle(QStringLiteral("Tidewell"));
    // A utility window (Qt's default for tools): window managers give it the focus, and its losing the
    // focus is how a click elsewhere closes it. Menu window types may never be focused.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(border, border, border, border); // room for the border
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void DropDownPanel::setContent(MenuView* content)
{
    m_content = content;
    layout()->addWidget(content);
    connect(content, &MenuView::contentSizeChanged, this, [this] {
        // Grow (or shrink) from where it opened, within the same room.
        if (isVisible())
            place();
    });
}

void DropDownPanel::toggle(std::optional<QRect> iconGeometry, std::optional<QPoint> pointer)
{
    if (isVisible()) {
        hide();
        return;
    }
    if (m_sinceDeactivated.isValid() && m_sinceDeactivated.elapsed() < reopenGuardMs)
        return;
    open(iconGeometry, pointer);
}

void DropDownPanel::place()
{
    // Placed from the size of this moment: a change while it was closed (Macs added or removed)
    // reached only the content's own layout, and this one would place the panel with the size it
    // cached, then grow or shrink it from there once shown.
    if (m_content)
        m_content->updateGeometry();
    if (m_byCompositor) {
        // Its screen is the compositor's choice: the room of the one it is on, or the first.
        const QScreen* screen = windowHandle() && isVisible() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        const int frame = frameGeometry().height() - height();
        if (m_content && area.isValid())
            m_content->setMaximumHeight(std::max(0, area.height() - std::max(frame, 0) - 2 * border));
        layout()->activate();
        return;
    }
    const QPoint pointer = m_pointer.value_or(QPoint());
    const QPoint anchor = m_iconGeometry && m_iconGeometry->isValid() ? m_iconGeometry->center() : pointer;
    const QRect area = screenAt(anchor)->availableGeometry();
    if (m_content)
        m_content->setMaximumHeight(std::max(0, panelMaxHeight(m_iconGeometry, pointer, area) - 2 * border));
    layout()->activate();
    move(panelPosition(size(), m_iconGeometry, pointer, area));
}

void DropDownPanel::setPlacedByCompositor(bool byCompositor)
{
    if (byCompositor == m_byCompositor)
        return;
    m_byCompositor = byCompositor;
    // A frameless tool window can be put by the icon; a window the compositor places is a normal one,
    // with its title and frame, so it looks like what it is.
    setWindowFlags(byCompositor ? Qt::WindowFlags(Qt::Window) : byIconFlags);
}

void DropDownPanel::open(std::optional<QRect> iconGeometry, std::optional<QPoint> pointer)
{
    m_iconGeometry = iconGeometry;
    m_pointer = pointer;
    if (!isVisible())
        setPlacedByCompositor(!(iconGeometry && iconGeometry->isValid()) && !pointer);
    ensurePolished(); // the content builds itself the first time
    place();
    if (!isVisible()) {
        // KWin maps a window shown before where it was, whatever was asked while it was hidden: there a
        // fresh native window is placed where asked, as the first one was.
        if (QWindow* handle = windowHandle(); handle && handle->handle() && !m_byCompositor && isPlasma(currentDesktop()))
            handle->destroy();
        skipTaskbarAndPager(this);
    }
    show();
    raise();
    activateWindow();
    if (QWindow* handle = windowHandle())
        handle->requestActivate();
}

void DropDownPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Not while hiding: hide() itself deactivates the window, with isVisible() still true.
    if (event->type() == QEvent::ActivationChange && !isHidden() && !isActiveWindow()) {
        m_sinceDeactivated.start();
        hide();
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow() && holdsPointer() && windowHandle()) {
        // Active means mapped: the pointer can be held now. Clicks inside still reach the rows.
        windowHandle()->setMouseGrabEnabled(true);
    }
}

bool DropDownPanel::holdsPointer() const
{
    // Only where a click on the empty desktop takes no focus: GNOME on X11. Elsewhere the focus going
    // away is what closes it.
    return !m_byCompositor && QGuiApplication::platformName() == QLatin1String("xcb") && isGnome(currentDesktop());
}

void DropDownPanel::hideEvent(QHideEvent* event)
{
    if (QWindow* handle = windowHandle())
        handle->setMouseGrabEnabled(false);
    QWidget::hideEvent(event);
}

void DropDownPanel::mousePressEvent(QMouseEvent* event)
{
    // While the pointer is held, a click anywhere else comes here.
    if (!rect().contains(event->position().toPoint())) {
        m_sinceDeactivated.start();
        hide();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DropDownPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DropDownPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (m_byCompositor)
        return; // its frame is the window's own
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
