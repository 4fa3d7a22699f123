#include "app/MainWindow.h"

#include "ui/common/TextStyle.h"
#include "ui/menu/MenuView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int padding = 14; // the menu view's own
}

MainWindow::MainWindow(MacStore& store, MenuActions& actions, const QString& trayAdvice, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName("mainWindow");
    setWindowTitle(QStringLiteral("Tidewell"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* advice = new QLabel(trayAdvice, this);
    advice->setObjectName("trayAdvice");
    advice->setWordWrap(true);
    advice->setFont(textStyleFont(TextStyle::caption));
    setTextColor(advice, secondaryTextColor());
    advice->setContentsMargins(padding, padding, padding, 0);
    layout->addWidget(advice);

    m_menu = new MenuView(store, actions, this);
    // As wide as the window: the panel's width is the least.
    m_menu->setMinimumWidth(MenuView::fixedWidth);
    m_menu->setMaximumWidth(QWIDGETSIZE_MAX);
    layout->addWidget(m_menu, 1);

    // Tall enough for the rows at first, within the screen; the user may resize it.
    ensurePolished();
    const QSize wanted = sizeHint();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().height() * 4 / 5 : wanted.height();
    resize(wanted.width(), std::min(wanted.height(), room));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}
