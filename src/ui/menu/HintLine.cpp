#include "ui/menu/HintLine.h"

#include "platform/SymbolIcons.h"
#include "platform/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>

HintLine::HintLine(QWidget* parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
{
    setObjectName("hintLine");
    const QFont caption = textStyleFont(TextStyle::caption);
    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, secondaryTextColor());

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* icon = new QLabel(this);
    const int iconSize = QFontMetrics(caption).height();
    icon->setPixmap(symbolPixmap("info.circle", iconSize, devicePixelRatioF(), secondaryTextColor()));
    layout->addWidget(icon, 0, Qt::AlignTop);

    // The hint can carry names and addresses from the list: never read it as markup.
    m_text->setObjectName("hintText");
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(caption);
    m_text->setPalette(secondary);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_text, 1);
}

void HintLine::setText(const QString& text) { m_text->setText(text); }

QString HintLine::text() const { return m_text->text(); }
