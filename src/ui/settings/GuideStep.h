#pragma once
// One numbered step of the setup guide: an accent-coloured badge with the number, then the title, the
// explanation (wrapping, never cut off) and the step's buttons, if it has any.
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

class GuideStep : public QWidget {
    Q_OBJECT
public:
    GuideStep(int number, const QString& title, const QString& text, QWidget* parent = nullptr);

    int number() const { return m_number; }
    void addAction(QWidget* action); // buttons sit in one row under the text

private:
    int m_number;
    QHBoxLayout* m_actions = nullptr;
    QVBoxLayout* m_column;
};

// The filled circle with the step's number.
class StepBadge : public QWidget {
    Q_OBJECT
public:
    explicit StepBadge(int number, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_number;
};
