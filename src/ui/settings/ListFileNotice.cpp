/*
 * Mirrors the store's optional list-file message in a frame with an icon, the text and a dismiss
 * button. The text and the frame's visibility are set in showMessage(), which runs once at
 * construction and then on each listFileMessageChanged signal. The icons are set apart from that,
 * in applyColours(), since they depend on the palette and not on the message.
 */
#include "ui/settings/ListFileNotice.h"

#include "store/MacStore.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

ListFileNotice::ListFileNotice(MacStore& store, QWidget* parent)
    : QFrame(parent)
    , m_store(store)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
    , m_dismiss(new QToolButton(this))
{
    setObjectName("listFileNotice");
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(m_icon, 0, Qt::AlignTop);

    // The message carries paths and system texts: never read it as markup.
    m_text->setObjectName("listFileNoticeText");
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_text, 1);

    m_dismiss->setObjectName("dismissListFileNotice");
    m_dismiss->setToolTip(tr("Dismiss"));
    m_dismiss->setAccessibleName(tr("Dismiss"));
    m_dismiss->setAutoRaise(true);
    layout->addWidget(m_dismiss, 0, Qt::AlignTop);
    // The click goes straight to the store and does not hide the frame itself. The frame goes when
    // the store signals the change and showMessage() finds no message.
    connect(m_dismiss, &QToolButton::clicked, &m_store, &MacStore::dismissListFileMessage);

    applyColours();
    connect(&m_store, &MacStore::listFileMessageChanged, this, &ListFileNotice::showMessage);
    // A message may already be waiting when the frame is built, and no signal would announce it
    // again.
    showMessage();
}

QString ListFileNotice::text() const
{
    return m_text->text();
}

void ListFileNotice::showMessage()
{
    const std::optional<QString>& message = m_store.listFileMessage();
    m_text->setText(message.value_or(QString()));
    setVisible(message.has_value());
}

void ListFileNotice::applyColours()
{
    // The icon is as high as one line of the text, so it sits level with the first line when the
    // message wraps.
    const int iconSize = m_text->fontMetrics().height();
    m_icon->setPixmap(symbolPixmap("info.circle", iconSize, devicePixelRatioF(), palette().color(QPalette::WindowText)));
    m_dismiss->setIcon(symbolIcon("xmark.circle"));
}

void ListFileNotice::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // The info icon is a pixmap drawn in the palette's text colour of that moment, so it has to be
    // made again when the palette changes.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
