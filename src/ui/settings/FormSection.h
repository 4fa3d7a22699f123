#pragma once
// One section of a grouped form: an optional header, a rounded card whose rows are divided by thin
// lines, and an optional footer. Labelled rows share one label column, so their fields line up.
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QVBoxLayout;

// A row of the card: a label and its field, with room for hint lines under the field.
class FormRow : public QWidget {
    Q_OBJECT
public:
    FormRow(QLabel* label, QWidget* field, QWidget* parent = nullptr);
    void addHint(QWidget* hint);
    void setLabelWidth(int width);
    QLabel* label() const { return m_label; }

private:
    QGridLayout* m_grid;
    QLabel* m_label;
};

class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& header = {}, QWidget* parent = nullptr);

    void setFooter(const QString& text);
    FormRow* addRow(const QString& label, QWidget* field);
    QWidget* addRow(QWidget* content); // fills the card's width; returns the row, to hide it
    QWidget* addLeadingRow(QWidget* content); // keeps its natural width at the leading edge

private:
    void alignLabels();

    QVBoxLayout* m_layout;
    QWidget* m_card;
    QVBoxLayout* m_cardLayout;
    QList<FormRow*> m_labelledRows;
};
