#pragma once
// A one-line plain-text label that truncates with "…" at the end instead of widening its parent; its
// text (and so its accessible name) stays whole.
#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
