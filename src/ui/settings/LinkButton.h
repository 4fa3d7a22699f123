#pragma once
// A plain button that looks like a link: its text in the accent colour, underlined under the pointer,
// with the usual focus frame so it is reached and pressed from the keyboard like any button.
#include <QAbstractButton>

class LinkButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hovered = false;
};
