/*
 * Builds a centred column of symbol, heading, explanation and two buttons, whose clicks are passed
 * on as the widget's own signals. The constructor creates the widgets once; applyColours then sets
 * everything that depends on the palette and runs again on each palette change.
 */
#include "ui/menu/EmptyState.h"

#include "ui/common/SymbolIcons.h"
#include "ui/common/TextStyle.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* centredLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

// The palette is taken by value, so the caller's own stays as it was.
QPalette withText(QPalette palette, QPalette::ColorRole role, const QColor& color)
{
    palette.setColor(role, color);
    return palette;
}
} // namespace

EmptyState::EmptyState(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("emptyState");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);

    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_icon);

    layout->addWidget(centredLabel(tr("Add your first Mac"), textStyleFont(TextStyle::headline), this));

    m_text = centredLabel(tr("Reach your Mac with one click: Screen Sharing, SSH or Files."),
        textStyleFont(TextStyle::callout), this);
    layout->addWidget(m_text);

    m_addMac = new QPushButton(tr("Add a Mac…"), this);
    m_addMac->setObjectName("addMac");
    m_addMac->setDefault(true);
    layout->addWidget(m_addMac, 0, Qt::AlignHCenter);

    m_guide = new QPushButton(tr("Setup guide"), this);
    m_guide->setObjectName("setupGuide");
    m_guide->setFlat(true);
    m_guide->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_guide, 0, Qt::AlignHCenter);

    // Comes after all four members are created, because applyColours uses each of them.
    applyColours();
    connect(m_addMac, &QPushButton::clicked, this, &EmptyState::addMacRequested);
    connect(m_guide, &QPushButton::clicked, this, &EmptyState::setupGuideRequested);
}

void EmptyState::applyColours()
{
    // QFontInfo gives pixels even for a font sized in points, where QFont::pixelSize() returns -1.
    // A 26-pixel font gives 41.6, rounded to 42.
    const int iconSize = qRound(QFontInfo(textStyleFont(TextStyle::largeTitle)).pixelSize() * 1.6);
    m_icon->setPixmap(symbolPixmap("macmini", iconSize, devicePixelRatioF(), secondaryTextColor()));
    m_text->setPalette(withText(m_text->palette(), QPalette::WindowText, secondaryTextColor()));
    // The prominent button is filled with the accent colour; the link-style one has no bezel.
    QPalette accent = palette();
    // Only the button roles differ from the widget's palette; the other colours carry over from
    // it.
    accent.setColor(QPalette::Button, palette().color(QPalette::Highlight));
    accent.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    m_addMac->setPalette(accent);
    m_guide->setPalette(withText(palette(), QPalette::ButtonText, palette().color(QPalette::Link)));
}

void EmptyState::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // applyColours sets palettes on the children alone, so it does not send this widget another
    // PaletteChange.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
