#pragma once
// The icon choice of a Mac as a segmented row of symbol buttons. It is one stop in the Tab chain; the
// arrow keys move the choice. A symbol that is not among the choices leaves every segment unselected.
#include <QList>
#include <QString>
#include <QWidget>

class QToolButton;

class SymbolPicker : public QWidget {
    Q_OBJECT
public:
    explicit SymbolPicker(QWidget* parent = nullptr);

    static const QList<QString>& choices();
    void setSymbol(const QString& symbol); // shows it; emits nothing

signals:
    void picked(const QString& symbol); // the user chose a segment

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pick(qsizetype index);
    void updateSegments();

    QList<QToolButton*> m_segments;
    QString m_symbol;
};
