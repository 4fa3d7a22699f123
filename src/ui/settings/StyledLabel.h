#pragma once
// A label in one of the program's text-style roles and colour roles. It re-applies both when the theme
// or the application font changes, so secondary and caption texts stay right after a live switch.
#include "ui/common/TextStyle.h"

#include <QLabel>

#include <optional>

class StyledLabel : public QLabel {
    Q_OBJECT
public:
    enum class Tone { primary, secondary, red, orange };

    StyledLabel(const QString& text, TextStyle style, Tone tone, QWidget* parent = nullptr);

    void setBold(bool bold);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyStyle();

    TextStyle m_style;
    Tone m_tone;
    bool m_bold = false;
    bool m_applying = false;
};
