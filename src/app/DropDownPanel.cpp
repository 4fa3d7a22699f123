#include "app/DropDownPanel.h"

#include "app/PanelPlacement.h"
#include "app/SkipTaskbarHint.h"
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
constexpr int border = 1;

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

void DropDownPanel::place()
{
    const QPoint anchor = m_iconGeometry && m_iconGeometry->isValid() ? m_iconGeometry->center() : m_pointer;
    const QRect area = screenAt(anchor)->availableGeometry();
    if (m_content)
        m_content->setMaximumHeight(std::max(0, panelMaxHeight(m_iconGeometry, m_pointer, area) - 2 * border));
    layout()->activate();
    move(panelPosition(size(), m_iconGeometry, m_pointer, area));
}

void DropDownPanel::open(std::optional<QRect> iconGeometry, QPoint pointer)
{
    m_iconGeometry = iconGeometry;
    m_pointer = pointer;
    ensurePolished(); // the content builds itself the first time
    place();
    if (!isVisible())
        skipTaskbarAndPager(this);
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
