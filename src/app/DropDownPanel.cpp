#include "app/DropDownPanel.h"

#include "app/PanelPlacement.h"
#include "ui/menu/MenuView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// A click on the tray icon deactivates the panel just before the icon reports the click.
constexpr qint64 reopenGuardMs = 300;

QScreen* screenAt(QPoint point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    return screen ? screen : QGuiApplication::primaryScreen();
}
} // namespace

DropDownPanel::DropDownPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("dropDownPanel");
    setWindowTitle(QStringLiteral("Tidewell"));
    // A utility window (Qt's default for tools): window managers give it the focus, and its losing the
    // focus is how a click elsewhere closes it. Menu window types may never be focused.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1); // room for the border
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void DropDownPanel::setContent(MenuView* content)
{
    layout()->addWidget(content);
    connect(content, &MenuView::contentSizeChanged, this, [this] {
        layout()->activate();
        // Grow downwards from where it opened, or keep the bottom edge when it opened above the icon.
        if (isVisible()) {
            const QRect area = screenAt(geometry().center())->availableGeometry();
            if (geometry().bottom() > area.bottom())
                move(x(), std::max(area.top(), area.bottom() - height()));
        }
    });
}

void DropDownPanel::toggle(std::optional<QRect> iconGeometry, QPoint pointer)
{
    if (isVisible()) {
        hide();
        return;
    }
    if (m_sinceDeactivated.isValid() && m_sinceDeactivated.elapsed() < reopenGuardMs)
        return;
    open(iconGeometry, pointer);
}

void DropDownPanel::open(std::optional<QRect> iconGeometry, QPoint pointer)
{
    layout()->activate();
    const QPoint anchor = iconGeometry && iconGeometry->isValid() ? iconGeometry->center() : pointer;
    const QRect area = screenAt(anchor)->availableGeometry();
    move(panelPosition(size(), iconGeometry, pointer, area));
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
    }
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
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
