/*
 * Builds the widgets for one Mac: a top line with symbol, title and status, then service and
 * pinned-screen buttons if it is set up. Which widgets exist is decided once, in the constructor;
 * afterwards the store's availabilityChanged signal runs showStatus, which updates texts, dot
 * colour, screen route and the Wake button in place. Clicks go to the store or to the menu
 * actions. rowShape and rowHasButtons answer from the Mac without building a row, so they have to
 * stay in step with what the constructor creates.
 */
#include "ui/menu/MacRow.h"

#include "model/AddressRules.h"
#include "store/MacStore.h"
#include "ui/common/DisplayText.h"
#include "ui/common/SymbolIcons.h"
#include "ui/common/TextStyle.h"
#include "ui/menu/ElidedLabel.h"
#include "ui/menu/MenuActions.h"
#include "ui/menu/RowButton.h"
#include "ui/menu/StatusDot.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString serviceSymbol(Service service)
{
    switch (service) {
    case Service::screen:
        return QStringLiteral("display");
    case Service::ssh:
        return QStringLiteral("terminal");
    case Service::files:
        return QStringLiteral("folder");
    }
    return {};
}

// Green while online, orange when nothing answered, gray while not set up, without services or unchecked.
QColor statusColor(const Mac& mac, const AvailabilityMap& availability)
{
    const auto entry = availability.constFind(mac.id);
    // The missing entry is ruled out here because the line below dereferences it.
    if (!isSetUp(mac) || mac.enabledServices().isEmpty() || entry == availability.constEnd())
        return namedColor(NamedColor::gray);
    return namedColor(entry->open.isEmpty() ? NamedColor::orange : NamedColor::green);
}

QHBoxLayout* buttonLayout(QWidget* holder)
{
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return layout;
}
} // namespace

QString rowTitle(const Mac& mac)
{
    const QString name = literalText(displayName(mac));
    // Being a free function, it borrows MacRow's translation context.
    return name.isEmpty() ? MacRow::tr("New Mac") : name;
}

// Packs into one number which optional parts a row has, so that the list can measure one row per
// value. A set-up Mac with services and a wake address but no pinned screens gives 1 + 2 + 8 = 11.
// One not set up is 0 whatever else it holds, as it gets the top line without Wake. A new part
// that changes the height needs its own bit here, or rows of unequal height would share one
// measurement.
int rowShape(const Mac& mac)
{
    if (!isSetUp(mac))
        return 0;
    return 1 | (mac.enabledServices().isEmpty() ? 0 : 2) | (mac.pinnedScreens >= 1 ? 4 : 0)
        | (mac.wakeAddress.isEmpty() ? 0 : 8);
}

bool rowHasButtons(const Mac& mac)
{
    return isSetUp(mac) && (!mac.enabledServices().isEmpty() || mac.pinnedScreens >= 1);
}

MacRow::MacRow(MacStore& store, const Mac& mac, MenuActions& actions, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_actions(actions)
    , m_mac(mac)
{
    setObjectName("macRow");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(makeTopLine());
    if (isSetUp(m_mac)) {
        layout->addWidget(makeServiceButtons());
        if (m_mac.pinnedScreens >= 1)
            layout->addWidget(makePinnedScreenButtons());
    }
    // Both calls use widgets that makeTopLine creates, so they come after it. showStatus fills in
    // the first status here, because the signal connected below reports only later changes.
    applyColours();
    showStatus();
    connect(&m_store, &MacStore::availabilityChanged, this, &MacRow::showStatus);
}

void MacRow::applyColours()
{
    // The symbol grows with the font: an 18-pixel title font gives 25.2, rounded to 25.
    const int iconSize = qRound(QFontInfo(textStyleFont(TextStyle::title3)).pixelSize() * 1.4);
    m_icon->setPixmap(
        symbolPixmap(m_mac.symbol, iconSize, devicePixelRatioF(), palette().color(QPalette::WindowText)));
    setTextColor(m_statusWord, secondaryTextColor());
}

void MacRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The symbol and the secondary text take their colours from the palette.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

QWidget* MacRow::makeTopLine()
{
    auto* line = new QWidget(this);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_icon = new QLabel(line);
    m_icon->setObjectName("rowIcon");
    // The same width in every row keeps the titles aligned whatever the shape of the symbol.
    m_icon->setFixedWidth(26);
    m_icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new ElidedLabel(rowTitle(m_mac), line);
    title->setObjectName("rowTitle");
    title->setFont(textStyleFont(TextStyle::headline));
    texts->addWidget(title);

    auto* status = new QHBoxLayout;
    status->setSpacing(5);
    m_dot = new StatusDot(line);
    m_dot->setObjectName("statusDot");
    status->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_statusWord = new ElidedLabel({}, line);
    m_statusWord->setObjectName("statusWord");
    m_statusWord->setFont(textStyleFont(TextStyle::caption));
    status->addWidget(m_statusWord, 1, Qt::AlignVCenter);
    texts->addLayout(status);

    layout->addLayout(texts, 1);

    // Only a Mac that meets both conditions gets the button, so showStatus tests m_wake before
    // using it.
    if (isSetUp(m_mac) && !m_mac.wakeAddress.isEmpty()) {
        m_wake = new QPushButton(tr("Wake"), line);
        m_wake->setObjectName("wakeButton");
        m_wake->setAccessibleName(tr("Wake %1").arg(shownName()));
        m_wake->setToolTip(
            literalToolTip(tr("Sends %1 a wake-up packet over the local network.").arg(shownName())));
        // Shown only while the Mac is not reachable, but its room is kept, so rows of one shape stay
        // equally tall.
        QSizePolicy policy = m_wake->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        m_wake->setSizePolicy(policy);
        connect(m_wake, &QPushButton::clicked, this, [this] { m_store.wake(m_mac); });
        layout->addWidget(m_wake, 0, Qt::AlignVCenter);
    }
    return line;
}

// Unlike rowTitle, this has no fallback for an empty name.
QString MacRow::shownName() const
{
    return literalText(displayName(m_mac));
}

QWidget* MacRow::makeServiceButtons()
{
    auto* holder = new QWidget(this);
    holder->setObjectName("serviceButtons");
    auto* layout = buttonLayout(holder);
    for (const Service service : m_mac.enabledServices()) {
        auto* button = new RowButton(serviceShortLabel(service), serviceSymbol(service), holder);
        button->setObjectName("service-" + serviceString(service));
        button->setAccessibleName(tr("%1 – %2").arg(serviceDisplayName(service), shownName()));
        connect(
            button, &QPushButton::clicked, this, [this, service] { m_store.openService(service, m_mac); });
        // Remembered because showScreenRoute relabels this button later; without the screen
        // service it returns early.
        if (service == Service::screen)
            m_screen = button;
        // Equal stretch shares the row's width among however many buttons there are.
        layout->addWidget(button, 1);
    }
    return holder;
}

QWidget* MacRow::makePinnedScreenButtons()
{
    auto* holder = new QWidget(this);
    holder->setObjectName("pinnedScreenButtons");
    auto* layout = buttonLayout(holder);
    // Slots count from 0 and labels from 1: two pinned screens give "Screen 1" for slot 0 and
    // "Screen 2" for slot 1, followed by "All screens".
    for (int slot = 0; slot < m_mac.pinnedScreens; ++slot) {
        auto* button = new RowButton(tr("Screen %1").arg(slot + 1), "rectangle.on.rectangle", holder);
        button->setObjectName("pinned-" + QString::number(slot));
        // The slot is captured by value, since the loop variable is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, slot] { m_actions.openViewer(m_mac.id, slot); });
        layout->addWidget(button, 1);
    }
    if (m_mac.pinnedScreens >= 2) {
        auto* all = new RowButton(tr("All screens"), "rectangle.on.rectangle", holder);
        all->setObjectName("allScreens");
        all->setToolTip(tr("Opens every screen, each full screen on one of your monitors from left to right."));
        connect(all, &QPushButton::clicked, this, [this] { m_actions.openAllScreens(m_mac.id); });
        layout->addWidget(all, 1);
    }
    return holder;
}

// Reads everything from the store again on each call, so it needs no knowledge of what changed and
// can be repeated freely.
void MacRow::showStatus()
{
    m_statusWord->setText(m_store.statusWord(m_mac));
    setToolTip(m_store.statusDetail(m_mac));
    showScreenRoute();
    m_dot->setColor(statusColor(m_mac, m_store.availability()));
    // Hidden while a wake-up is already under way, as well as when the store says the Mac cannot
    // be woken.
    if (m_wake)
        m_wake->setVisible(m_store.canWake(m_mac) && !m_store.isWaking(m_mac.id));
}

// Sets label, accessible name and tooltip for both routes, so the button also changes back when
// the route does. With an empty tooltip of its own, the button lets the row's status tooltip
// appear instead.
void MacRow::showScreenRoute()
{
    if (!m_screen)
        return;
    const bool throughSsh = m_store.screenGoesThroughSsh(m_mac);
    m_screen->setText(throughSsh ? tr("Screen (SSH)") : serviceShortLabel(Service::screen));
    m_screen->setAccessibleName(tr("%1 – %2").arg(
        throughSsh ? tr("Screen Sharing through SSH") : serviceDisplayName(Service::screen), shownName()));
    m_screen->setToolTip(throughSsh
            ? literalToolTip(tr("Screen Sharing through SSH: Tidewell's viewer reaches the screen of %1 "
                                "through its SSH server.")
                                 .arg(shownName()))
            : QString());
}

void MacRow::paintEvent(QPaintEvent*)
{
    // The faintest level of the foreground colour, at half strength, behind the whole row.
    QColor fill = palette().color(QPalette::WindowText);
    // Comes to 0.09, or about 23 of 255. The colour is read from the palette at each paint, so
    // applyColours need not deal with the background.
    fill.setAlphaF(0.18 * 0.5);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill);
}
