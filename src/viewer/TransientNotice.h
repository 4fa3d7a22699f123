#pragma once
// A notice at the top of the viewer window for something the user should know but need not act on
// (a password that could not be kept, clipboard text the Mac would not take). It says its text and
// goes away by itself after a while; the connection carries on underneath.
#include "viewer/RoundedPanel.h"

#include <QTimer>

class QLabel;

class TransientNotice final : public RoundedPanel {
    Q_OBJECT

public:
    // Object names `name` + "Notice" and `name` + "Text", for tests and accessibility tools.
    TransientNotice(const QString& name, QWidget* parent = nullptr);
    void say(const QString& text);

private:
    QLabel* m_label;
    QTimer m_hide;
};
