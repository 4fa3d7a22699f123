#pragma once
// Opening the display is the first thing QApplication does, and where it cannot, Qt ends the program
// with abort() and a text about reinstalling. While one of these lives, that ending is a plain line
// ("tidewell: cannot open the display") and exit status 1 instead. Qt's other messages meanwhile are
// held and passed on once the display is open, so a fallback that worked (Wayland to X11) still tells.
#include <QtGlobal>

class DisplayOpening {
public:
    DisplayOpening();
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;

private:
    QtMessageHandler m_previous;
};
