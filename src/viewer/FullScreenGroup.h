#pragma once
// Viewer windows put full screen together, one on each local monitor ("All screens"): one command
// (View → Leave All Full Screen, or F11 in any of them) leaves full screen in all of them. The windows
// stay independent (each its own session and pinning); the group only knows which they are.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QScreen;

class FullScreenGroup final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void add(QWidget* window);
    // Every window of the group leaves full screen, and the group ends (it deletes itself).
    void leaveAll();

signals:
    void ended();

private:
    QList<QPointer<QWidget>> m_windows;
};

// The local monitors from left to right (top to bottom where they start at the same x).
QList<QScreen*> screensLeftToRight();
// Puts the top-level `window` full screen on `screen`.
void showFullScreenOn(QWidget* window, QScreen* screen);
// How a local monitor is named in menus: its name and size in its own pixels, e.g. "HDMI-1 (1920 × 1080)".
QString screenMenuText(const QScreen* screen);
