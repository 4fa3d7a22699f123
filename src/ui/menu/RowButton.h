#pragma once
// A bordered button with a symbol and a one-line title, as the Mac rows use them: it takes an equal share
// of its row whatever its title, and when the title does not fit it first shrinks the text (down to 80 %
// of its size) and only then truncates it with "…". text() and the accessible name stay whole.
#include <QPushButton>

class RowButton : public QPushButton {
    Q_OBJECT
public:
    RowButton(const QString& title, const QString& symbolName, QWidget* parent = nullptr);

    struct Fit {
        qreal scale = 1.0; // of the button's font size
        QString text; // the title as drawn
    };
    // How the title is drawn at the button's current width.
    Fit fit() const;

    static constexpr qreal smallestScale = 0.8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textWidthAvailable() const;
};
