#pragma once
// The store's hint under the rows: an info symbol and the text as given, wrapped onto as many lines as
// it needs, never cut off.
#include <QWidget>

class QLabel;

class HintLine : public QWidget {
    Q_OBJECT
public:
    explicit HintLine(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColours(); // the secondary colour of the current palette

    QLabel* m_icon;
    QLabel* m_text;
};
