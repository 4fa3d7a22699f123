#include "ui/menu/HintLine.h"

#include "ui/common/DisplayText.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

HintLine::HintLine(QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
{
    setObjectName("hintLine");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_icon, 0, Qt::AlignTop);

    // The hint can carry names and addresses from the list: never read it as markup.
    m_text->setObjectName("hintText");
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(textStyleFont(TextStyle::caption));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_text, 1);
    applyColours();
}

void HintLine::applyColours()
{
    const int iconSize = m_text->fontMetrics().height();
    m_icon->setPixmap(symbolPixmap("info.circle", iconSize, devicePixelRatioF(), secondaryTextColor()));
    setTextColor(m_text, secondaryTextColor());
}

void HintLine::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void HintLine::setText(const QString& text)
{
    // Names and system messages inside it are shown literally: no override reorders the sentence.
    m_text->setText(literalText(text));
}

QString HintLine::text() const
{
    return m_text->text();
}
