/*
 * Lays out one guide step as a row: a painted number badge at the top left, and beside it a column
 * with the title and the text. The button row is not built with the rest; addAction() creates it
 * at the bottom of that column when the first button arrives.
 */
#include "ui/settings/GuideStep.h"

#include "ui/common/TextStyle.h"
#include "ui/settings/StyledLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

StepBadge::StepBadge(int number, QWidget* parent)
    : QWidget(parent)
    , m_number(number)
{
    setFixedSize(28, 28);
    setAccessibleName(tr("Step %1").arg(number));
}

void StepBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Highlight));
    // The half-pixel inset turns the 28 by 28 square into a circle 27 across, from 0.5 to 27.5, so
    // its smoothed edge is not cut off at the widget's border.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setFont(textStyleFont(TextStyle::headline));
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
}

GuideStep::GuideStep(int number, const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_number(number)
    , m_column(new QVBoxLayout)
{
    setObjectName(QStringLiteral("guideStep-%1").arg(number));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(new StepBadge(number, this), 0, Qt::AlignTop);

    m_column->setSpacing(6);
    auto* titleLabel = new StyledLabel(title, TextStyle::headline, StyledLabel::Tone::primary, this);
    titleLabel->setObjectName("guideStepTitle");
    titleLabel->setWordWrap(true);
    auto* textLabel = new StyledLabel(text, TextStyle::body, StyledLabel::Tone::secondary, this);
    textLabel->setObjectName("guideStepText");
    textLabel->setWordWrap(true);
    m_column->addWidget(titleLabel);
    m_column->addWidget(textLabel);
    layout->addLayout(m_column, 1);
}

void GuideStep::addAction(QWidget* action)
{
    // Creating the row on first use leaves a step without buttons free of an empty row and its
    // spacing.
    if (!m_actions) {
        m_actions = new QHBoxLayout;
        m_actions->setSpacing(8);
        m_actions->addStretch();
        m_column->addLayout(m_actions);
    }
    // The stretch stays last, so buttons keep to the leading edge in the order they were added.
    // The first call finds a count of 1 and inserts at 0; the second finds 2 and inserts at 1.
    m_actions->insertWidget(m_actions->count() - 1, action);
}
