#include "ui/settings/Sidebar.h"

#include "ui/common/SymbolIcons.h"
#include "store/MacStore.h"
#include "ui/settings/SidebarDelegate.h"
#include "ui/settings/SidebarList.h"
#include "ui/settings/SidebarModel.h"

#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

Sidebar::Sidebar(MacStore& store, ServiceBrowserFactory makeBrowser, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_model(new SidebarModel(store, this))
    , m_list(new SidebarList(this))
    , m_addButton(new QToolButton(this))
    , m_addMenu(new NearbyMacsMenu(store, std::move(makeBrowser), this))
{
    m_addButton->setObjectName("addMacButton");
    const QIcon plus = symbolIcon("plus");
    m_addButton->setIcon(plus);
    m_addButton->setText(tr("Add a Mac"));
    m_addButton->setToolTip(tr("Add a Mac"));
    m_addButton->setAccessibleName(tr("Add a Mac"));
    m_addButton->setAutoRaise(true);
    // The symbol stands for the label; should it fail to draw, the words take its place.
    const bool drawable = !plus.pixmap(QSize(16, 16)).isNull();
    m_addButton->setToolButtonStyle(drawable ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    connect(m_addButton, &QToolButton::clicked, this, &Sidebar::addMacRequested);
    // A click adds a blank record as before; the arrow offers the Macs found on this network.
    m_addButton->setMenu(m_addMenu);
    m_addButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(m_addMenu, &NearbyMacsMenu::blankRequested, this, &Sidebar::addMacRequested);
    connect(m_addMenu, &NearbyMacsMenu::macChosen, this, &Sidebar::nearbyMacChosen);

    m_list->setObjectName("sidebarList");
    m_list->setAccessibleName(tr("Sidebar"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SidebarDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setIconSize(QSize(18, 18));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setUniformItemSizes(false);
    m_list->setDragEnabled(true);
    m_list->setAcceptDrops(true);
    m_list->setDropIndicatorShown(true);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setDragDropOverwriteMode(false);

    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(6, 6, 6, 2);
    toolbar->addStretch();
    toolbar->addWidget(m_addButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(toolbar);
    layout->addWidget(m_list);
    applyBackground();

    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &Sidebar::selectionChangedByUser);
    connect(m_model, &SidebarModel::rowsRebuilt, this, &Sidebar::selectFromStore);
    connect(m_list, &SidebarList::moveRequested, this, &Sidebar::moveSelectedMac);
    connect(&m_store, &MacStore::settingsSelectionChanged, this, &Sidebar::selectFromStore);
    selectFromStore();
}

void Sidebar::selectFromStore()
{
    const QScopedValueRollback guard(m_syncing, true);
    const std::optional<SettingsItem> selection = m_store.settingsSelection();
    const int row = selection ? m_model->rowOf(*selection) : -1;
    QItemSelectionModel* selectionModel = m_list->selectionModel();
    if (row < 0) {
        selectionModel->clear();
        return;
    }
    const QModelIndex index = m_model->index(row);
    selectionModel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(index);
}

void Sidebar::selectionChangedByUser()
{
    if (m_syncing)
        return;
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    const std::optional<SettingsItem> item
        = selected.isEmpty() ? std::nullopt : m_model->itemAt(selected.first().row());
    if (item != m_store.settingsSelection())
        m_store.setSettingsSelection(item);
}

// Alt+Up and Alt+Down: the selected Mac moves one place, as a drag there would move it (and is saved
// the same way); the selection and the keyboard stay on it.
void Sidebar::moveSelectedMac(int step)
{
    const std::optional<SettingsItem> selection = m_store.settingsSelection();
    if (!selection || selection->kind != SettingsItem::Kind::mac)
        return;
    const QList<Mac>& macs = m_store.macs();
    const auto found = std::find_if(macs.begin(), macs.end(), [&](const Mac& mac) { return mac.id == selection->id; });
    if (found == macs.end())
        return;
    const int offset = int(found - macs.begin());
    const int destination = offset + step;
    if (destination < 0 || destination >= macs.size())
        return;
    // Offsets name the places before the move: one down lands before the Mac after the next one.
    m_store.moveMacs({offset}, step < 0 ? destination : destination + 1);
}

void Sidebar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyBackground();
}

void Sidebar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_addMenu->setBrowsing(true);
}

void Sidebar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_addMenu->setBrowsing(false);
}

// A sidebar sits on the window's colour rather than on the white of a document list.
void Sidebar::applyBackground()
{
    const QColor window = QWidget::palette().color(QPalette::Window);
    if (m_list->palette().color(QPalette::Base) == window)
        return;
    QPalette palette; // only Base is set, the other roles keep following the theme
    palette.setColor(QPalette::Base, window);
    m_list->setPalette(palette);
}
