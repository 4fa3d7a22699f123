#include "viewer/FullScreenGroup.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

void FullScreenGroup::add(QWidget* window)
{
    m_windows.append(window);
}

void FullScreenGroup::leaveAll()
{
    const QList<QPointer<QWidget>> windows = std::exchange(m_windows, {});
    for (const QPointer<QWidget>& window : windows) {
        if (window && window->isFullScreen())
            window->showNormal();
    }
    emit ended();
    deleteLater();
}

QList<QScreen*> screensLeftToRight()
{
    QList<QScreen*> screens = QGuiApplication::screens();
    std::stable_sort(screens.begin(), screens.end(), [](const QScreen* a, const QScreen* b) {
        const QRect ga = a->geometry(), gb = b->geometry();
        return ga.x() != gb.x() ? ga.x() < gb.x() : ga.y() < gb.y();
    });
    return screens;
}

void showFullScreenOn(QWidget* window, QScreen* screen)
{
    if (window->isFullScreen() && window->screen() == screen)
        return;
    if (window->isFullScreen())
        window->showNormal();
    // Onto the monitor first, so the window system fills that one: the window's middle decides.
    const QRect area = screen->availableGeometry();
    QRect normal = window->geometry();
    normal.setSize(normal.size().boundedTo(area.size()));
    normal.moveCenter(area.center());
    window->setGeometry(normal);
    window->winId(); // a native window, so it can be given its screen
    window->windowHandle()->setScreen(screen);
    window->showFullScreen();
}

QString screenMenuText(const QScreen* screen)
{
    // In the monitor's own pixels, as its settings name it.
    const QSize size = (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
    return QObject::tr("%1 (%2 × %3)").arg(screen->name()).arg(size.width()).arg(size.height());
}
