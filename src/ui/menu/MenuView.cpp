#include "ui/menu/MenuView.h"

#include "store/MacStore.h"
#include "ui/menu/EmptyState.h"
#include "ui/menu/HintLine.h"
#include "ui/menu/MacList.h"
#include "ui/menu/MenuActions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {
constexpr int padding = 14;
constexpr int spacing = MacList::spacing;
} // namespace

MenuView::MenuView(MacStore& store, MenuActions& actions, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_actions(actions)
{
    setObjectName("menuView");
    setFixedWidth(fixedWidth);
    connect(&m_store, &MacStore::macsChanged, this, &MenuView::showMacs);
    connect(&m_store, &MacStore::hintChanged, this, &MenuView::showHint);
    // Any window of the program gaining or losing the focus; moving it between two of our windows
    // leaves fast polling on.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &MenuView::focusWindowChanged);
}

bool MenuView::event(QEvent* event)
{
    if (event->type() == QEvent::Polish && !m_layout)
        build();
    return QWidget::event(event);
}

void MenuView::build()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(spacing);

    // Both are built now, in this order, so the focus chain runs from the empty state to the footer.
    m_empty = new EmptyState(this);
    connect(m_empty, &EmptyState::addMacRequested, this, &MenuView::addMac);
    connect(m_empty, &EmptyState::setupGuideRequested, this, &MenuView::openSetupGuide);
    m_layout->addWidget(m_empty);
    m_list = new MacList(m_store, m_actions, this);
    connect(m_list, &MacList::contentHeightChanged, this, &MenuView::contentSizeChanged);
    m_layout->addWidget(m_list);
    m_hint = new HintLine(this);
    m_layout->addWidget(m_hint);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    m_layout->addWidget(divider);

    auto* footer = new QHBoxLayout;
    auto* settings = new QPushButton(tr("Settings…"), this);
    settings->setObjectName("settings");
    auto* quit = new QPushButton(tr("Quit Tidewell"), this);
    quit->setObjectName("quit");
    footer->addWidget(settings);
    footer->addStretch(1);
    footer->addWidget(quit);
    m_layout->addLayout(footer);

    connect(settings, &QPushButton::clicked, this, [this] { m_actions.openSettings(); });
    connect(quit, &QPushButton::clicked, this, [this] { m_actions.quit(); });

    showMacs();
    showHint();
}

void MenuView::showMacs()
{
    if (!m_layout)
        return;
    const bool empty = m_store.macs().isEmpty();
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
    m_list->setMacs(m_store.macs());
    emit contentSizeChanged();
}

void MenuView::showHint()
{
    if (!m_layout)
        return;
    const auto& hint = m_store.hint();
    m_hint->setText(hint.value_or(QString()));
    m_hint->setVisible(hint.has_value());
    emit contentSizeChanged();
}

void MenuView::addMac()
{
    m_store.addMac();
    m_actions.openSettings();
}

void MenuView::openSetupGuide()
{
    m_store.setSettingsSelection(SettingsItem::guide());
    m_actions.openSettings();
}

void MenuView::focusWindowChanged(QWindow* window)
{
    m_store.setFastPolling(window != nullptr);
}

void MenuView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Nothing is focused when the panel opens; keys still reach the view (Tab, End, Escape).
    setFocus(Qt::PopupFocusReason);
    m_store.setFastPolling(true);
}

void MenuView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_store.setFastPolling(false);
    m_store.setHint(std::nullopt);
}

void MenuView::keyPressEvent(QKeyEvent* event)
{
    // Outside dialogs Qt's push buttons take only Space; Enter presses the focused button too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (button && isAncestorOf(button) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            button->click();
            return;
        }
    }
    if (m_list && m_list->isVisible() && m_list->scrollByKey(event))
        return;
    QWidget::keyPressEvent(event);
}

QList<QWidget*> MenuView::stopsOutsideList() const
{
    QList<QWidget*> stops;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && !(m_list && m_list->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus)
            && w->isEnabled() && w->isVisibleTo(this))
            stops.append(w);
    }
    return stops;
}

bool MenuView::focusNextPrevChild(bool next)
{
    // Only the rows in view exist, so the order of the rows' buttons is the list's to tell: the rows'
    // buttons in list order, then the empty state's and the footer's, round and round.
    QWidget* focused = QApplication::focusWidget();
    if (!m_layout || !focused || (focused != this && !isAncestorOf(focused)))
        return QWidget::focusNextPrevChild(next);
    const bool inList = m_list->isAncestorOf(focused);
    const bool listShown = !m_list->isHidden();
    const QList<QWidget*> outside = stopsOutsideList();
    QWidget* target = nullptr;
    if (inList) {
        target = m_list->focusStop(focused, next);
    } else if (const qsizetype at = outside.indexOf(focused); at >= 0) {
        if (next && at + 1 < outside.size())
            target = outside[at + 1];
        else if (!next && at > 0)
            target = outside[at - 1];
        else if (listShown)
            target = m_list->focusStop(nullptr, next);
    } else if (next && listShown) {
        // The view itself, focused when the panel opens: before the first stop.
        target = m_list->focusStop(nullptr, true);
    }
    if (!target && !outside.isEmpty())
        target = next ? outside.first() : outside.last();
    if (!target)
        return false;
    if (m_list->isAncestorOf(target))
        m_list->ensureWidgetVisible(target);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
