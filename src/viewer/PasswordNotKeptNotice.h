#pragma once
// A notice at the top of the viewer window that a password the user asked to remember could not be
// saved in the keyring. It says so once per failed save and goes away by itself after a while; the
// connection carries on underneath.
#include "viewer/RoundedPanel.h"

#include <QTimer>

class PasswordNotKeptNotice final : public RoundedPanel {
    Q_OBJECT

public:
    explicit PasswordNotKeptNotice(QWidget* parent = nullptr);
    void say();

private:
    QTimer m_hide;
};
