/*
 * Lays out a settings group: an optional header, a rounded card holding the rows, and footers
 * below it. Rows are direct children of the card, which finds them at paint time to draw the
 * dividers, so adding or hiding a row needs no bookkeeping. Rows with a label share one label
 * column width, worked out again whenever such a row is added.
 */
#include "ui/settings/FormSection.h"

#include "ui/settings/StyledLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int rowPaddingX = 12;
constexpr int rowPaddingY = 7;
constexpr qreal cornerRadius = 8;

// The card lifts off the window: the base colour on light themes, a lighter window colour on dark ones.
class FormCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor window = palette().color(QPalette::Window);
        // Lightness runs from 0 to 255, so this splits at the middle; the theme is judged from the
        // palette alone.
        const bool dark = window.lightness() < 128;
        const QColor fill = dark ? window.lighter(130) : palette().color(QPalette::Base);
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(dark ? 0.16 : 0.12);

        // Insetting by half a pixel centres the 1-wide outline on whole pixels and keeps it inside
        // the widget: a card 200 wide gets a frame from 0.5 to 199.5.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(frame, cornerRadius, cornerRadius);
        painter.fillPath(path, fill);
        painter.setPen(QPen(line, 1));
        painter.drawPath(path);

        // A divider under every visible row but the last.
        QList<QWidget*> rows;
        for (QObject* child : children()) {
            // The cast drops the card's layout, which is a child object too.
            auto* row = qobject_cast<QWidget*>(child);
            // isHidden() tells whether the row itself was hidden, whatever the state of its
            // parents.
            if (row && !row->isHidden())
                rows.append(row);
        }
        // Children come in the order they were added to the parent, so they are sorted by position
        // to find the lowest row.
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        // Straight lines stay crisp without antialiasing.
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Three visible rows give two dividers, and one row or none gives no divider.
        for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
            const int y = rows[i]->geometry().bottom();
            painter.drawLine(rowPaddingX, y, width() - rowPaddingX, y);
        }
    }
};

} // namespace

FormRow::FormRow(QLabel* label, QWidget* field, QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
    , m_label(label)
{
    m_grid->setContentsMargins(rowPaddingX, rowPaddingY, rowPaddingX, rowPaddingY);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(4);
    m_grid->addWidget(label, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->addWidget(field, 0, 1);
    m_grid->setColumnStretch(1, 1);
    // Lets a mnemonic in the label move the focus to the field.
    label->setBuddy(field);
    // A name the caller has already given the field is kept.
    if (field->accessibleName().isEmpty())
        field->setAccessibleName(label->text());
}

void FormRow::addHint(QWidget* hint)
{
    // rowCount() is the next free grid row: the first hint goes to row 1, under the field, and the
    // next to row 2.
    m_grid->addWidget(hint, m_grid->rowCount(), 1);
}

void FormRow::setLabelWidth(int width)
{
    // A minimum, so the column can still grow for a wider label.
    m_grid->setColumnMinimumWidth(0, width);
}

FormSection::FormSection(const QString& header, QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_card(new FormCard(this))
    , m_cardLayout(new QVBoxLayout(m_card))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(1); // room for the divider line
    if (!header.isEmpty()) {
        auto* title = new StyledLabel(header, TextStyle::headline, StyledLabel::Tone::primary, this);
        title->setContentsMargins(rowPaddingX / 2, 0, 0, 0);
        m_layout->addWidget(title);
    }
    m_layout->addWidget(m_card);
}

// Each call appends another footer; an earlier one is not replaced.
void FormSection::setFooter(const QString& text)
{
    auto* footer = new StyledLabel(text, TextStyle::callout, StyledLabel::Tone::secondary, this);
    footer->setWordWrap(true);
    footer->setContentsMargins(rowPaddingX / 2, 0, rowPaddingX / 2, 0);
    m_layout->addWidget(footer);
}

FormRow* FormSection::addRow(const QString& label, QWidget* field)
{
    auto* row = new FormRow(new QLabel(label), field, m_card);
    m_cardLayout->addWidget(row);
    m_labelledRows.append(row);
    // The new row must be in the list by now, as its label may be the widest.
    alignLabels();
    return row;
}

// Returns the padded wrapper rather than the content, so a caller can hide the row as a whole.
QWidget* FormSection::addRow(QWidget* content)
{
    auto* row = new QWidget(m_card);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(rowPaddingX, rowPaddingY, rowPaddingX, rowPaddingY);
    layout->addWidget(content);
    m_cardLayout->addWidget(row);
    return row;
}

QWidget* FormSection::addLeadingRow(QWidget* content)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // The stretch takes the spare width, leaving the content at the leading edge instead of spread
    // across the card.
    layout->addStretch();
    return addRow(holder);
}

void FormSection::alignLabels()
{
    // Measures all labels before setting any width: labels 40, 90 and 60 wide all get a column of
    // 90, so the fields line up.
    int width = 0;
    for (FormRow* row : m_labelledRows)
        width = qMax(width, row->label()->sizeHint().width());
    for (FormRow* row : m_labelledRows)
        row->setLabelWidth(width);
}
