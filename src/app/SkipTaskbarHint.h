#pragma once
// Keeps a window out of taskbars and pagers on X11 (_NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER), which
// Qt sets for no window type of its own. Window managers drop the state when a window is withdrawn, so
// it is set again before every show; it is read when the window is mapped. Does nothing elsewhere.
class QWidget;

// Call on a top-level widget that is about to be shown (not while it is shown); creates its native window.
void skipTaskbarAndPager(QWidget* window);
