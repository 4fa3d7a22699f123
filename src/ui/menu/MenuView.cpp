#include "ui/menu/MenuView.h"

#include "store/MacStore.h"
#include "ui/menu/EmptyState.h"
#include "ui/menu/HintLine.h"
#include "ui/menu/MacRow.h"
#include "ui/menu/MenuActions.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {
constexpr int padding = 14;
constexpr int spacing = 12;
} // namespace

MenuView::MenuView(MacStore& store, MenuActions& actions, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_actions(actions)
    , m_rows(new QWidget(this))
    , m_rowsLayout(new QVBoxLayout(m_rows))
    , m_hint(new HintLine(this))
{
    setObjectName("menuView");
    setFixedWidth(fixedWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);

    m_rows->setObjectName("rows");
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(spacing);
    layout->addWidget(m_rows);
    layout->addWidget(m_hint);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    layout->addWidget(divider);

    auto* footer = new QHBoxLayout;
    auto* settings = new QPushButton(tr("Settings…"), this);
    settings->setObjectName("settings");
    auto* quit = new QPushButton(tr("Quit Tidewell"), this);
    quit->setObjectName("quit");
    footer->addWidget(settings);
    footer->addStretch(1);
    footer->addWidget(quit);
    layout->addLayout(footer);

    connect(settings, &QPushButton::clicked, this, [this] { m_actions.openSettings(); });
    connect(quit, &QPushButton::clicked, this, [this] { m_actions.quit(); });
    connect(&m_store, &MacStore::macsChanged, this, &MenuView::rebuildRows);
    connect(&m_store, &MacStore::hintChanged, this, &MenuView::showHint);
    // Any window of the program gaining or losing the focus; moving it between two of our windows
    // leaves fast polling on.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &MenuView::focusWindowChanged);

    rebuildRows();
    showHint();
}

void MenuView::rebuildRows()
{
    // Later, not now: the change may come from a click on a button inside the old content.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    if (m_store.macs().isEmpty()) {
        auto* empty = new EmptyState(m_rows);
        connect(empty, &EmptyState::addMacRequested, this, &MenuView::addMac);
        connect(empty, &EmptyState::setupGuideRequested, this, &MenuView::openSetupGuide);
        m_rowsLayout->addWidget(empty);
    } else {
        for (const Mac& mac : m_store.macs())
            m_rowsLayout->addWidget(new MacRow(m_store, mac, m_actions, m_rows));
    }
    emit contentSizeChanged();
}

void MenuView::showHint()
{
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
    m_store.setFastPolling(true);
}

void MenuView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_store.setFastPolling(false);
    m_store.setHint(std::nullopt);
}
