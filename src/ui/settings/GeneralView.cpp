/*
 * Builds the General pane once, in the constructor, and afterwards only rewrites the login switch
 * and its message from the store. A click on the switch goes to the store, and the store's signals
 * lead back to refresh(), the one place where both widgets take their state. Showing the pane or
 * activating its window runs refresh() as well, so the switch catches up even when the store has
 * sent no signal.
 */
#include "ui/settings/GeneralView.h"

#include "store/MacStore.h"
#include "ui/settings/FormSection.h"
#include "ui/settings/ScrollingPane.h"
#include "ui/settings/StyledLabel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

GeneralView::GeneralView(MacStore& store, QWidget* parent)
    : QScrollArea(parent)
    , m_store(store)
    , m_openAtLogin(new QCheckBox(tr("Open Tidewell at login")))
    , m_message(new StyledLabel({}, TextStyle::caption, StyledLabel::Tone::orange))
{
    setObjectName("generalView");
    makeScrollingPane(this);

    QVBoxLayout* layout = makeSectionColumn();
    // The layout comes already installed on a widget. That widget is the parent of the sections,
    // and setWidget() below hands it to the scroll area.
    QWidget* form = layout->parentWidget();

    auto* loginSection = new FormSection({}, form);
    m_openAtLogin->setObjectName("openAtLoginToggle");
    m_message->setObjectName("loginItemMessage");
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    auto* loginRow = new QWidget;
    auto* loginLayout = new QVBoxLayout(loginRow);
    loginLayout->setContentsMargins(0, 0, 0, 0);
    loginLayout->addWidget(m_openAtLogin, 0, Qt::AlignLeft);
    loginLayout->addWidget(m_message);
    loginSection->addRow(loginRow);
    layout->addWidget(loginSection);
    // clicked() comes from the user's action and not from setChecked(), so refresh() can move the
    // switch without writing the state back to the store.
    connect(m_openAtLogin, &QCheckBox::clicked, this, [this](bool on) { m_store.setOpenAtLogin(on); });

    auto* reachSection = new FormSection(tr("Reaching a Mac from outside your network"), form);
    auto* explanation
        = new StyledLabel(tr("Tidewell doesn't create the connection: it opens Screen Sharing, SSH and "
                             "Files to a Mac you can already reach, whether it's on the same network "
                             "or on Tailscale."),
            TextStyle::body, StyledLabel::Tone::secondary);
    explanation->setWordWrap(true);
    reachSection->addRow(explanation);
    auto* guideButton = new QPushButton(tr("Open the setup guide"));
    guideButton->setObjectName("openGuideButton");
    reachSection->addLeadingRow(guideButton);
    layout->addWidget(reachSection);
    connect(guideButton, &QPushButton::clicked, this,
        [this] { m_store.setSettingsSelection(SettingsItem::guide()); });

    auto* aboutSection = new FormSection({}, form);
    auto* version = new StyledLabel(versionText(), TextStyle::body, StyledLabel::Tone::secondary);
    version->setObjectName("versionValue");
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    aboutSection->addRow(tr("Version"), version);
    layout->addWidget(aboutSection);
    layout->addStretch();
    setWidget(form);

    // Both signals end in the same refresh(), which copies the full state, so it does not matter
    // which arrives first or whether both do. The direct call fills the widgets before the first
    // signal.
    connect(&m_store, &MacStore::loginItemMessageChanged, this, &GeneralView::refresh);
    connect(&m_store, &MacStore::changed, this, &GeneralView::refresh);
    refresh();
}

QString GeneralView::versionText()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

void GeneralView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    refresh();
}

// Coming back to the window after changing the registration elsewhere shows the new state.
void GeneralView::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    // Qt sends ActivationChange when the window loses activation as well as when it gains it; the
    // second test keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
}

void GeneralView::refresh()
{
    {
        // setChecked() emits toggled() when the state changes. The blocker keeps that quiet while
        // the stored state is copied in, and the inner scope ends it before the message is
        // handled.
        const QSignalBlocker blocker(m_openAtLogin);
        m_openAtLogin->setChecked(m_store.isOpenAtLogin());
    }
    const std::optional<QString>& message = m_store.loginItemMessage();
    m_message->setText(message.value_or(QString()));
    // Presence decides, not length: without a message the label is hidden and takes no room in the
    // row, while a message that is present but empty would still show it.
    m_message->setVisible(message.has_value());
}
