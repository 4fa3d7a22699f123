#include "ui/menu/EmptyState.h"

#include "platform/SymbolIcons.h"
#include "platform/TextStyle.h"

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

    const int iconSize = qRound(QFontInfo(textStyleFont(TextStyle::largeTitle)).pixelSize() * 1.6);
    auto* icon = new QLabel(this);
    icon->setAlignment(Qt::AlignHCenter);
    icon->setPixmap(symbolPixmap("macmini", iconSize, devicePixelRatioF(), secondaryTextColor()));
    layout->addWidget(icon);

    layout->addWidget(centredLabel(tr("Add your first Mac"), textStyleFont(TextStyle::headline), this));

    auto* text = centredLabel(tr("Reach your other Mac with one click: Screen Sharing, SSH or Files."),
                              textStyleFont(TextStyle::callout), this);
    text->setPalette(withText(text->palette(), QPalette::WindowText, secondaryTextColor()));
    layout->addWidget(text);

    // The prominent button: filled with the accent colour.
    auto* addMac = new QPushButton(tr("Add a Mac…"), this);
    addMac->setObjectName("addMac");
    addMac->setDefault(true);
    QPalette accent = addMac->palette();
    accent.setColor(QPalette::Button, accent.color(QPalette::Highlight));
    accent.setColor(QPalette::ButtonText, accent.color(QPalette::HighlightedText));
    addMac->setPalette(accent);
    layout->addWidget(addMac, 0, Qt::AlignHCenter);

    // The link-style button: no bezel, link colour, a pointing hand.
    auto* guide = new QPushButton(tr("Setup guide"), this);
    guide->setObjectName("setupGuide");
    guide->setFlat(true);
    guide->setCursor(Qt::PointingHandCursor);
    guide->setPalette(withText(guide->palette(), QPalette::ButtonText, guide->palette().color(QPalette::Link)));
    layout->addWidget(guide, 0, Qt::AlignHCenter);

    connect(addMac, &QPushButton::clicked, this, &EmptyState::addMacRequested);
    connect(guide, &QPushButton::clicked, this, &EmptyState::setupGuideRequested);
}
