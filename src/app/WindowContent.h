#pragma once
// What the windows show: factories that build the content of the settings window and of one viewer
// window. Each builds its widget as a child of the window it is given and may connect its own signals to
// that window (a viewer's close request closes its window).
#include "app/ViewerTarget.h"

#include <functional>

class MacStore;
class QWidget;

struct WindowContent {
    std::function<QWidget*(MacStore& store, QWidget* window)> settings;
    std::function<QWidget*(MacStore& store, const ViewerTarget& target, QWidget* window)> viewer;
    // An open viewer window was asked for again (before it is brought forward); may be empty.
    std::function<void(QWidget* window)> viewerReopened;
};
