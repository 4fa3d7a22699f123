/*
 * Builds the guide once: a header, five steps made from a table of texts, and a closing note, in a
 * column of limited width. A step's number decides in addStepActions() which buttons it gets, and
 * their clicks go to the store or to the helpers in m_dependencies. Afterwards only the two
 * buttons of step 1 change. refreshVpnButton() copies the app's location from the store into
 * m_vpnLocation, which decides the visible button and is also what a click launches.
 */
#include "ui/settings/GuideView.h"

#include "platform/AppFinder.h"
#include "platform/UrlOpener.h"
#include "store/MacStore.h"
#include "ui/settings/GuideStep.h"
#include "ui/settings/LinkButton.h"
#include "ui/settings/ScrollingPane.h"
#include "ui/settings/StyledLabel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int columnWidth = 560;
constexpr auto downloadPage = "https://tailscale.com/download";
constexpr auto adminConsole = "https://login.tailscale.com/admin/machines";
// A name a Mac announces on the local network, as an example in the closing note.
constexpr auto exampleLocalName = "studio.local";

// A fixed address text as a URL; nothing when it does not form one, and its button is then left out.
std::optional<QUrl> fixedUrl(const char* text)
{
    // isValid() alone is not enough, because a relative reference is a valid QUrl too:
    // "tailscale.com/download" without a scheme would parse as a mere path. Asking for both scheme
    // and host rules that out.
    const QUrl url(QString::fromLatin1(text), QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty() ? std::optional(url)
                                                                             : std::nullopt;
}

} // namespace

// The order matters here. m_dependencies must be filled before buildContent(), which looks at it
// to decide on a button, and buildContent() must run before refreshVpnButton(), which uses the
// step 1 buttons it creates.
GuideView::GuideView(MacStore& store, SettingsDependencies dependencies, QWidget* parent)
    : QScrollArea(parent)
    , m_store(store)
    , m_dependencies(std::move(dependencies))
{
    setObjectName("guideView");
    makeScrollingPane(this);
    // Set after makeScrollingPane(), so this policy has the last word for the vertical bar.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // The column keeps to the leading edge and narrows with the window; the texts wrap inside it.
    auto* area = new QWidget;
    auto* areaLayout = new QHBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    // The column has the only stretch factor, so it takes the width first, up to its maximum; the
    // spacer gets what is left. In an area 800 wide the column gets 560 and the spacer 240.
    areaLayout->addWidget(buildContent(), 1);
    areaLayout->addStretch(0);
    setWidget(area);

    // One loop can connect all six because the signals share one signature; a signal with other
    // parameters would not fit in this list and needs its own connect().
    for (auto signal : {&MacStore::macsChanged, &MacStore::availabilityChanged, &MacStore::hintChanged,
             &MacStore::loginItemMessageChanged, &MacStore::settingsSelectionChanged, &MacStore::changed}) {
        // Signals that arrive while the guide is hidden are skipped; showEvent() makes up for them
        // by refreshing when it appears.
        connect(&m_store, signal, this, [this] {
            if (isVisible())
                refreshVpnButton();
        });
    }
    refreshVpnButton();
}

QWidget* GuideView::buildContent()
{
    auto* column = new QWidget;
    column->setObjectName("guideColumn");
    column->setMaximumWidth(columnWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addWidget(buildHeader());

    struct StepText {
        const char* title;
        const char* text;
    };
    // QT_TR_NOOP only marks a literal for translation and leaves it unchanged. The static table
    // therefore holds the source texts, and tr() in the loop below translates them each time a
    // guide is built.
    static const StepText steps[] = {
        {QT_TR_NOOP("Install Tailscale on this computer and on your Mac"),
            QT_TR_NOOP("Do this on this computer and on the Mac you want to reach.")},
        {QT_TR_NOOP("Sign in with the same account"),
            QT_TR_NOOP(
                "Use the same account on this computer and on your Mac. Click the Tailscale icon in the "
                "tray (or run “tailscale status”): each device shows an address that starts with 100. "
                "Copy the one of the Mac you want to reach.")},
        {QT_TR_NOOP("Turn on sharing on the Mac you want to reach"),
            QT_TR_NOOP("Go to System Settings → General → Sharing and turn on Screen Sharing, Remote Login "
                       "(SSH) and, if you want, File Sharing.")},
        {QT_TR_NOOP("Keep that Mac awake"),
            QT_TR_NOOP("A sleeping Mac can't answer. In System Settings → Battery (or Energy), turn on “Wake "
                       "for network access”, or prevent automatic sleeping.")},
        {QT_TR_NOOP("Add it in Tidewell"),
            QT_TR_NOOP(
                "Paste the 100… address (or the Tailscale name), type the macOS user name, then press “Test "
                "connection”. The Screen, SSH and Files buttons then work from the tray. Screen opens your "
                "VNC viewer (such as TigerVNC or Remmina), or Tidewell's own viewer when you have none. For "
                "Files, install your file manager's SMB support (gvfs-backends).")},
    };
    // Numbers come from the position in the table, and addStepActions() picks buttons by number.
    // Inserting or moving a step means changing the case labels there as well.
    int number = 1;
    for (const StepText& step : steps) {
        auto* guideStep = new GuideStep(number++, tr(step.title), tr(step.text), column);
        addStepActions(guideStep);
        layout->addWidget(guideStep);
    }

    // The example name is put in after translation, so translators see only the %1 placeholder.
    auto* note
        = new StyledLabel(tr("No Tailscale? Tidewell works with any address you can already reach: the same "
                             "Wi-Fi, a company network, or a local name like %1.")
                              .arg(QLatin1String(exampleLocalName)),
            TextStyle::callout, StyledLabel::Tone::secondary, column);
    note->setObjectName("guideClosingNote");
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch();
    return column;
}

QWidget* GuideView::buildHeader()
{
    auto* header = new QWidget;
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* title = new StyledLabel(tr("Setup guide"), TextStyle::title2, StyledLabel::Tone::primary, header);
    title->setBold(true);
    title->setObjectName("guideTitle");
    auto* intro = new StyledLabel(
        tr("Reach your Mac at home or at work from anywhere. Tidewell opens the connection, "
           "and Tailscale (free for personal use) makes this computer and your Mac see each other, "
           "even behind a home router that blocks incoming connections."),
        TextStyle::body, StyledLabel::Tone::secondary, header);
    intro->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(intro);
    return header;
}

// The button is made without a parent. It gets one when GuideStep::addAction() puts it in the
// step's layout, so each button made here must be passed on to a step.
QPushButton* GuideView::makeButton(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    return button;
}

// Must run once for each step while the content is built. Step 4 has no case and so gets no
// button.
void GuideView::addStepActions(GuideStep* step)
{
    switch (step->number()) {
    case 1:
        m_openTailscale = makeButton(tr("Open Tailscale"), "openTailscaleButton");
        connect(m_openTailscale, &QPushButton::clicked, this, [this] {
            // The location is read at the click, not captured when the button is made, so a launch
            // uses what the latest refresh found. Without a location or a finder the click does
            // nothing.
            if (m_vpnLocation && m_dependencies.appFinder)
                m_dependencies.appFinder->launch(*m_vpnLocation);
        });
        step->addAction(m_openTailscale);
        // If the address gives no URL, m_getTailscale stays null, which refreshVpnButton() allows
        // for.
        if (const std::optional<QUrl> url = fixedUrl(downloadPage)) {
            m_getTailscale = makeButton(tr("Get Tailscale"), "getTailscaleButton");
            // The lambda takes its own copy of the URL, because the optional ends with this if
            // statement and the click comes much later.
            connect(m_getTailscale, &QPushButton::clicked, this, [this, url = *url] {
                if (m_dependencies.urlOpener)
                    m_dependencies.urlOpener->open(url, {}); // a browser reports its own failures
            });
            step->addAction(m_getTailscale);
        }
        break;
    case 2:
        if (const std::optional<QUrl> url = fixedUrl(adminConsole)) {
            auto* link = new LinkButton(tr("Tailscale admin: turn off key expiry"));
            link->setObjectName("tailscaleAdminLink");
            link->setToolTip(url->toString());
            connect(link, &LinkButton::clicked, this, [this, url = *url] {
                if (m_dependencies.urlOpener)
                    m_dependencies.urlOpener->open(url, {}); // a browser reports its own failures
            });
            step->addAction(link);
        }
        break;
    case 3:
        // Whether the button exists is settled here, once. The click can then call the function
        // without testing it, since an empty std::function never gets a button.
        if (m_dependencies.openSharingSettings) {
            auto* sharing
                = makeButton(tr("Open Sharing settings on this computer"), "openSharingSettingsButton");
            connect(sharing, &QPushButton::clicked, this, [this] { m_dependencies.openSharingSettings(); });
            step->addAction(sharing);
        }
        break;
    // The braces give the button variable its own scope; without them the jump to default would
    // cross its initialisation and not compile.
    case 5: {
        auto* add = makeButton(tr("Add a Mac"), "guideAddMacButton");
        connect(add, &QPushButton::clicked, this, [this] { m_store.addMac(); });
        step->addAction(add);
        break;
    }
    default:
        break;
    }
}

void GuideView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    refreshVpnButton();
}

// Shows one of the two step 1 buttons: with a location "Open Tailscale", without one "Get
// Tailscale". m_openTailscale needs no null test because case 1 creates it unconditionally, while
// m_getTailscale depends on its URL.
void GuideView::refreshVpnButton()
{
    m_vpnLocation = m_store.vpnAppLocation();
    m_openTailscale->setVisible(m_vpnLocation.has_value());
    if (m_getTailscale)
        m_getTailscale->setVisible(!m_vpnLocation.has_value());
}
