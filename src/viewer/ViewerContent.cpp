/*
 * Connects a viewer session to what its window shows and lets the user do. Menu entries, the form
 * and the notices call the session; its phase and stall signals come back to showPhase(), which
 * recomputes from the session which overlay is visible, which actions are enabled and where the
 * focus goes. Window events take a second path: showEvent() puts an event filter on the top-level
 * window, and state or activation changes lead to followWindowState() and followKeyboardGrab().
 * Both paths end in followKeyboardGrab(), which weighs phase and window state together.
 */
#include "viewer/ViewerContent.h"

#include "model/AddressRules.h"
#include "ui/common/DisplayText.h"
#include "viewer/ClipboardBridge.h"
#include "viewer/ConnectionInfoDialog.h"
#include "viewer/FullScreenGroup.h"
#include "viewer/PhaseNotices.h"
#include "viewer/SignInForm.h"
#include "viewer/TransientNotice.h"
#include "viewer/ViewerSession.h"
#include "viewer/ViewerView.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

// The session is made first because the clipboard bridge, the picture and the menu entries are all
// built on it. The widgets made here have this content as their parent or ancestor, which deletes
// them.
ViewerContent::ViewerContent(const Mac& mac, int slot, ViewerDependencies deps, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("viewerContent"));
    setMinimumSize(640, 360);

    m_session = new ViewerSession(mac, slot, std::move(deps), this);
    new ClipboardBridge(m_session, this);
    m_view = new ViewerView(m_session, this);
    m_connecting = makeConnectingNotice(this);

    // One cell: the picture at the bottom, the notice for the phase centred over it.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Keys never open the menu by accident: the picture takes every shortcut (Alt alone included), so
    // the menu bar's keyboard navigation only works while the keyboard is elsewhere.
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("viewerMenuBar"));
    QMenu* view = m_menuBar->addMenu(tr("View"));
    m_fullScreen = view->addAction(tr("Full Screen"));
    m_fullScreen->setObjectName(QStringLiteral("fullScreenAction"));
    m_fullScreen->setCheckable(true);
    m_fullScreen->setShortcut(QKeySequence(Qt::Key_F11)); // the picture handles F11 itself while it has the keyboard
    layout->setMenuBar(m_menuBar);
    addAction(m_fullScreen); // F11 also while the menu bar is hidden in full screen
    // The picture keeps Super+W and Super+Q local itself; these serve the form and the notices.
    const auto windowShortcut = [this](QKeySequence keys, auto slot) {
        auto* action = new QAction(this);
        action->setShortcut(keys);
        // Works while the focus is on this widget or on one of its children, which includes the
        // form's fields and the notices' buttons.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, slot);
    };
    windowShortcut(QKeySequence(Qt::META | Qt::Key_W), [this] { emit closeRequested(); });
    windowShortcut(QKeySequence(Qt::META | Qt::Key_Q), [] { QCoreApplication::quit(); });
    addFullScreenEntries(view);
    addSessionEntries(view);
    layout->addWidget(m_view, 0, 0);
    // Shares the picture's cell. It was created after the picture, so it is stacked above it.
    layout->addWidget(m_connecting, 0, 0, Qt::AlignCenter);

    connect(m_session, &ViewerSession::phaseChanged, this, &ViewerContent::showPhase);
    // A stall changes no phase, but showPhase() reads both from the session, so one slot serves
    // both signals.
    connect(m_session, &ViewerSession::stalledChanged, this, &ViewerContent::showPhase);
    connect(m_session, &ViewerSession::passwordNotKept, this, [this] {
        transientNotice(m_notKept, QStringLiteral("passwordNotKept"))
            ->say(tr("The password could not be saved in the keyring, so you will be asked for it next time."));
    });
    connect(m_session, &ViewerSession::clipboardTooLarge, this, [this](qint64 limitBytes) {
        transientNotice(m_clipboardRefused, QStringLiteral("clipboardTooLarge"))
            ->say(tr("The copied text is larger than %1 can take (%2), so it was not sent.")
                    .arg(displayName(m_session->mac()), locale().formattedDataSize(limitBytes)));
    });
    connect(m_view, &ViewerView::closeRequested, this, &ViewerContent::closeRequested);
    // Queued, so the application quits from the event loop, after the view's emitting call has
    // returned.
    connect(m_view, &ViewerView::quitRequested, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    connect(m_view, &ViewerView::fullScreenToggled, this, &ViewerContent::toggleFullScreen);
    // Uses triggered rather than toggled: followWindowState() sets the check mark from code, and
    // that must not switch full screen again.
    connect(m_fullScreen, &QAction::triggered, this, &ViewerContent::toggleFullScreen);
    // Shows the phase the session is already in. It comes last because showPhase() uses the
    // session actions, the connecting notice and the view without null checks.
    showPhase();
}

ViewerContent::~ViewerContent()
{
    // The session is a child, deleted only by the base class destructor after this body, so the
    // pointer is still valid here.
    m_session->disconnectFromMac();
}

void ViewerContent::reopened()
{
    // In the other phases, asking for the window again leaves the session as it is.
    if (m_session->phase().kind() == Phase::Kind::closed)
        m_session->reconnect();
}

QString ViewerContent::title() const
{
    // One line, whatever the name holds; "[*]" would be read as the modified-document mark.
    const QString name
        = literalText(displayName(m_session->mac())).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    if (m_session->isWholeDesktop())
        return name;
    // Slots count from 0 and the title from 1: slot 1 reads "Screen 2".
    return name + QStringLiteral(" \u2013 ") + tr("Screen") + QLatin1Char(' ')
        + QString::number(m_session->slot() + 1);
}

void ViewerContent::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    window()->setWindowTitle(title());
    // The top-level window is known for certain only once shown, and can differ at a later show if
    // the content was moved to another parent. The filter moves along, so just one window is
    // watched.
    if (m_watchedWindow != window()) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    // The window may already be full screen when it is first shown, before the filter could see a
    // state change.
    followWindowState();
    showPhase();
}

bool ViewerContent::eventFilter(QObject* watched, QEvent* event)
{
    // Full screen may also be switched by the window manager.
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange)
        followWindowState();
    if (watched == m_watchedWindow
        && (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate))
        followKeyboardGrab();
    // The events are only observed; passing them to the base class lets the window handle them as
    // usual.
    return QWidget::eventFilter(watched, event);
}

void ViewerContent::addSessionEntries(QMenu* view)
{
    view->addSeparator();
    m_viewOnly = view->addAction(tr("View Only"));
    m_viewOnly->setObjectName(QStringLiteral("viewOnlyAction"));
    m_viewOnly->setCheckable(true);
    // Set before toggled is connected, so taking over the session's initial value does not call
    // back into the session.
    m_viewOnly->setChecked(m_session->isViewOnly());
    connect(m_viewOnly, &QAction::toggled, m_session, &ViewerSession::setViewOnly);
    // The session can change the mode too, so the entry follows it. The two connections do not
    // loop: setChecked() with an unchanged value emits no toggled. showPhase() then updates Send
    // Keys.
    connect(m_session, &ViewerSession::viewOnlyChanged, m_viewOnly, [this] {
        m_viewOnly->setChecked(m_session->isViewOnly());
        showPhase();
    });
    QMenu* keys = view->addMenu(tr("Send Keys"));
    keys->setObjectName(QStringLiteral("sendKeysMenu"));
    using MacKeys = ViewerSession::MacKeys;
    const struct {
        const char* name;
        QString text;
        MacKeys keys;
    } combinations[] = {
        {"sendCommandTab", tr("Command+Tab (switch apps)"), MacKeys::commandTab},
        {"sendCommandSpace", tr("Command+Space (Spotlight)"), MacKeys::commandSpace},
        {"sendForceQuit", tr("Command+Option+Escape (Force Quit)"), MacKeys::forceQuit},
        {"sendControlUp", tr("Control+Up (Mission Control)"), MacKeys::missionControl},
    };
    for (const auto& combination : combinations) {
        QAction* action = keys->addAction(combination.text);
        action->setObjectName(QString::fromLatin1(combination.name));
        // Copies the combination into the lambda, because the array and the loop variable are gone
        // by the time the entry is chosen.
        connect(action, &QAction::triggered, m_session, [this, k = combination.keys] { m_session->sendMacKeys(k); });
    }
    // The action that stands for the whole submenu; disabling it makes all four combinations
    // unreachable at once.
    m_sendKeys = keys->menuAction();
    m_whileConnected << m_sendKeys;
    QAction* refresh = view->addAction(tr("Refresh Screen"));
    refresh->setObjectName(QStringLiteral("refreshScreenAction"));
    connect(refresh, &QAction::triggered, m_session, &ViewerSession::refreshScreen);
    m_whileConnected << refresh;
    m_reconnect = view->addAction(tr("Reconnect"));
    m_reconnect->setObjectName(QStringLiteral("reconnectAction"));
    connect(m_reconnect, &QAction::triggered, m_session, &ViewerSession::reconnect);
    QAction* disconnect = view->addAction(tr("Disconnect"));
    disconnect->setObjectName(QStringLiteral("disconnectAction"));
    connect(disconnect, &QAction::triggered, m_session, &ViewerSession::endSession);
    m_whileConnected << disconnect;
    QAction* info = view->addAction(tr("Connection Info…"));
    info->setObjectName(QStringLiteral("connectionInfoAction"));
    connect(info, &QAction::triggered, this, [this] {
        // The dialog deletes itself on closing and the QPointer then turns null, so the next
        // request builds a new one. While it is open, the same dialog is brought to the front.
        if (!m_info) {
            m_info = new ConnectionInfoDialog(m_session, this);
            m_info->setAttribute(Qt::WA_DeleteOnClose);
        }
        m_info->show();
        m_info->raise();
        m_info->activateWindow();
    });
}

void ViewerContent::addFullScreenEntries(QMenu* view)
{
    m_fullScreenOn = view->addMenu(tr("Full Screen On"));
    m_fullScreenOn->setObjectName(QStringLiteral("fullScreenOnMenu"));
    // Monitors come and go: the list is made each time it opens.
    connect(m_fullScreenOn, &QMenu::aboutToShow, this, &ViewerContent::listLocalMonitors);
    // Also filled now, so the submenu is not empty before its first opening.
    listLocalMonitors();
    m_leaveAllFullScreen = view->addAction(tr("Leave All Full Screen"));
    m_leaveAllFullScreen->setObjectName(QStringLiteral("leaveAllFullScreenAction"));
    m_leaveAllFullScreen->setEnabled(false);
    connect(m_leaveAllFullScreen, &QAction::triggered, this, [this] {
        if (m_group)
            m_group->leaveAll();
    });
}

void ViewerContent::listLocalMonitors()
{
    // Deletes the old entries, which the menu owns, and their connections with them.
    m_fullScreenOn->clear();
    for (QScreen* screen : screensLeftToRight()) {
        QAction* action = m_fullScreenOn->addAction(screenMenuText(screen));
        action->setObjectName(QStringLiteral("fullScreenOn-") + screen->name());
        // A monitor can be unplugged while the menu is open. The QPointer is null then, and
        // choosing the entry does nothing.
        connect(action, &QAction::triggered, this, [this, screen = QPointer(screen)] {
            if (screen)
                showFullScreenOnScreen(screen);
        });
    }
}

void ViewerContent::showFullScreenOnScreen(QScreen* screen)
{
    showFullScreenOn(window(), screen);
}

void ViewerContent::setFullScreenGroup(FullScreenGroup* group)
{
    m_group = group;
    m_leaveAllFullScreen->setEnabled(group != nullptr);
    // When the group ends, the content forgets it: Leave All Full Screen is disabled, and F11
    // again concerns this window alone.
    if (group)
        connect(group, &FullScreenGroup::ended, this, [this] { setFullScreenGroup(nullptr); });
}

// Leaves full screen with the whole group if there is one, else for this window alone; a window
// that is not full screen enters it by itself, even with a group set.
void ViewerContent::toggleFullScreen()
{
    QWidget* top = window();
    if (top->isFullScreen() && m_group) {
        m_group->leaveAll();
        return;
    }
    if (top->isFullScreen()) {
        top->showNormal();
        return;
    }
    // The monitor that holds the middle of the window, where the user looks.
    if (QScreen* screen = QGuiApplication::screenAt(top->frameGeometry().center()); screen && top->windowHandle())
        top->windowHandle()->setScreen(screen);
    top->showFullScreen();
}

void ViewerContent::followWindowState()
{
    // Full screen shows the picture alone, so a remote monitor as large as the local one is drawn 1:1.
    const bool fullScreen = window()->isFullScreen();
    m_menuBar->setVisible(!fullScreen);
    // Corrects the check mark, which a click flips at once, to the window's real state, also when
    // the window manager made the change.
    m_fullScreen->setChecked(fullScreen);
    followKeyboardGrab();
}

// Safe to call after any change: it compares the wanted state with the current grabber and acts
// only on a difference.
void ViewerContent::followKeyboardGrab()
{
    const Phase::Kind kind = m_session->phase().kind();
    const bool pictureHasKeys = kind == Phase::Kind::live || kind == Phase::Kind::waitingForScreen
        || kind == Phase::Kind::connecting;
    // While the form or the closed notice is up, the grab must be off, or their fields and buttons
    // would get no keys.
    const bool grab = window()->isFullScreen() && window()->isActiveWindow() && pictureHasKeys;
    if (grab && QWidget::keyboardGrabber() != m_view)
        m_view->grabKeyboard();
    else if (!grab && QWidget::keyboardGrabber() == m_view)
        m_view->releaseKeyboard();
}

// The notices and the form are built the first time they are shown: most windows go live at once and
// never show most of them.
template <typename Widget, typename Build>
void ViewerContent::showNotice(Widget*& notice, bool shown, Build build)
{
    // A notice that was never needed is not built just to be hidden.
    if (!notice && !shown)
        return;
    if (!notice) {
        // The parameter is a reference to the member pointer, so this sets the member, and later
        // calls reuse the widget.
        notice = build();
        static_cast<QGridLayout*>(layout())->addWidget(notice, 0, 0, Qt::AlignCenter);
    }
    notice->setVisible(shown);
}

TransientNotice* ViewerContent::transientNotice(TransientNotice*& notice, const QString& name)
{
    if (!notice) {
        notice = new TransientNotice(name, this);
        static_cast<QGridLayout*>(layout())->addWidget(notice, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
    }
    notice->raise(); // over a phase's notice built after it
    return notice;
}

SignInForm* ViewerContent::makeSignInForm()
{
    const Mac& mac = m_session->mac();
    auto* form = new SignInForm(literalText(displayName(mac)), mac.user, this);
    connect(form, &SignInForm::submitted, m_session, &ViewerSession::signIn);
    connect(form, &SignInForm::cancelled, this, &ViewerContent::closeRequested);
    return form;
}

ClosedNotice* ViewerContent::makeClosedNotice()
{
    auto* notice = new ClosedNotice(this);
    connect(notice, &ClosedNotice::closeClicked, this, &ViewerContent::closeRequested);
    connect(notice, &ClosedNotice::remoteLoginClicked, this, &ViewerContent::remoteLoginRequested);
    connect(notice, &ClosedNotice::reconnectClicked, m_session, &ViewerSession::reconnect);
    return notice;
}

void ViewerContent::showPhase()
{
    // Runs on every phase, stall and view-only change and on each show, so it sets everything anew
    // rather than relying on what was shown before.
    const Phase& phase = m_session->phase();
    using Kind = Phase::Kind;
    showNotice(m_signIn, phase.kind() == Kind::needsPassword, [this] { return makeSignInForm(); });
    m_connecting->setVisible(phase.kind() == Kind::connecting);
    // A server that stopped answering is said over the picture or the wait; the window waits on.
    const bool stalled = m_session->isStalled() && (phase.kind() == Kind::live || phase.kind() == Kind::waitingForScreen);
    showNotice(m_waiting, phase.kind() == Kind::waitingForScreen && !stalled,
        [this] { return makeWaitingNotice(m_session->slot(), this); });
    showNotice(m_stalled, stalled, [this] { return makeStalledNotice(this); });
    showNotice(m_closed, phase.kind() == Kind::closed, [this] { return makeClosedNotice(); });
    const bool connected = phase.kind() == Kind::live || phase.kind() == Kind::waitingForScreen;
    for (QAction* action : std::as_const(m_whileConnected))
        action->setEnabled(connected);
    // Must follow the loop: Send Keys is in m_whileConnected too, and the loop would enable it
    // again in view-only mode.
    m_sendKeys->setEnabled(connected && !m_session->isViewOnly());
    m_reconnect->setEnabled(phase.kind() != Kind::needsPassword);
    // The keyboard goes where the user can act: the form, the Close button, or the remote Mac.
    if (phase.kind() == Kind::needsPassword) {
        // The form exists by now: showNotice() above built it under the same condition. The same
        // holds for the closed notice below.
        m_signIn->setFailed(phase.failed(), phase.message());
        m_signIn->focusFirstEmptyField();
    } else if (phase.kind() == Kind::closed) {
        m_closed->setMessage(phase.message());
        m_closed->setRemoteLoginOffered(m_session->sshRefused());
        m_closed->focusReconnectButton();
    } else {
        m_view->setFocus(Qt::OtherFocusReason);
    }
    followKeyboardGrab();
}
