#include "ui/settings/SettingsView.h"

#include "store/MacStore.h"
#include "ui/settings/GeneralView.h"
#include "ui/settings/GuideView.h"
#include "ui/settings/ListFileNotice.h"
#include "ui/settings/MacEditor.h"
#include "ui/settings/PaneSplitter.h"
#include "ui/settings/Sidebar.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int sidebarMinimum = 180;
constexpr int sidebarIdeal = 200;
constexpr int sidebarMaximum = 260;

const Mac* findMac(const QList<Mac>& macs, const QUuid& id)
{
    for (const Mac& mac : macs) {
        if (mac.id == id)
            return &mac;
    }
    return nullptr;
}

void focusFirstChild(QWidget* pane)
{
    for (QWidget* widget = pane->nextInFocusChain(); widget && widget != pane;
         widget = widget->nextInFocusChain()) {
        if (pane->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(pane)
            && widget->isEnabled()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace

SettingsView::SettingsView(MacStore& store, SettingsDependencies dependencies, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_sidebar(new Sidebar(store, dependencies.makeServiceBrowser))
    , m_detail(new QStackedWidget)
    , m_general(new GeneralView(store))
    , m_guide(new GuideView(store, std::move(dependencies)))
{
    setObjectName("settingsView");
    setMinimumSize(640, 460);

    m_sidebar->setMinimumWidth(sidebarMinimum);
    m_sidebar->setMaximumWidth(sidebarMaximum);
    m_detail->addWidget(m_general);
    m_detail->addWidget(m_guide);

    auto* split = new PaneSplitter;
    split->setObjectName("settingsSplit");
    split->setChildrenCollapsible(false);
    split->addWidget(m_sidebar);
    split->addWidget(m_detail);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({sidebarIdeal, 10000});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ListFileNotice(store));
    layout->addWidget(split, 1);

    auto* addAction = new QAction(tr("Add a Mac"), this);
    addAction->setShortcut(QKeySequence::New);
    addAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction->setObjectName("addMacAction");
    QWidget::addAction(addAction);
    connect(addAction, &QAction::triggered, this, &SettingsView::addMac);
    connect(m_sidebar, &Sidebar::addMacRequested, this, &SettingsView::addMac);
    connect(m_sidebar, &Sidebar::nearbyMacChosen, this, [this](const Mac& mac) {
        m_store.addMac(mac); // selects it, as a blank record would be
    });

    auto* closeAction = new QAction(this);
    // Ctrl+W also where the platform's own binding for closing is another (the offscreen one's Ctrl+F4).
    QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}) {
        if (!closeKeys.contains(keys))
            closeKeys.append(keys);
    }
    closeAction->setShortcuts(closeKeys);
    closeAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    closeAction->setObjectName("closeSettingsAction");
    QWidget::addAction(closeAction);
    connect(closeAction, &QAction::triggered, this, [this] { window()->close(); });

    for (const Mac& mac : m_store.macs())
        m_knownMacs.insert(mac.id);
    connect(&m_store, &MacStore::macsChanged, this, &SettingsView::noteAddedMacs);
    connect(&m_store, &MacStore::settingsSelectionChanged, this, &SettingsView::showSelection);
    connect(&m_store, &MacStore::macsChanged, this, &SettingsView::showSelection);
    connect(&m_store, &MacStore::settingsSelectionChanged, this, &SettingsView::focusAddedMac);
    showSelection();
    // The window opens with the keyboard in the sidebar, where the arrow keys choose a pane, unless it
    // opens on a record just made ("Add a Mac…" in the panel): that one needs its name first.
    const Mac* shown = m_editor ? findMac(m_store.macs(), m_editorId) : nullptr;
    if (shown && shown->name.isEmpty() && shown->address.isEmpty())
        m_editor->focusFirstField();
    else
        m_sidebar->list()->setFocus(Qt::OtherFocusReason);
}

QWidget* SettingsView::currentPane() const
{
    return m_detail->currentWidget();
}

MacEditor* SettingsView::editor() const
{
    return m_editor;
}

void SettingsView::addMac()
{
    m_store.addMac(); // selects the new Mac, which brings up its editor with the keyboard in Name
}

void SettingsView::noteAddedMacs()
{
    QSet<QUuid> ids;
    for (const Mac& mac : m_store.macs()) {
        ids.insert(mac.id);
        if (!m_knownMacs.contains(mac.id))
            m_added = mac.id;
    }
    m_knownMacs = ids;
}

// The store selects a Mac right after adding it; the editor shown for it then takes the keyboard.
void SettingsView::focusAddedMac()
{
    if (!m_added.isNull() && m_editor && m_editorId == m_added)
        m_editor->focusFirstField();
    m_added = QUuid();
}

void SettingsView::showSelection()
{
    const std::optional<SettingsItem> selection = m_store.settingsSelection();
    if (selection && selection->kind == SettingsItem::Kind::mac && findMac(m_store.macs(), selection->id)) {
        showEditor(selection->id);
    } else if (selection && selection->kind == SettingsItem::Kind::guide) {
        showPane(m_guide);
    } else {
        // Nothing selected, General, or a Mac that is no longer in the list.
        showPane(m_general);
    }
}

void SettingsView::showEditor(const QUuid& id)
{
    if (m_editor && m_editorId == id) {
        m_editor->refresh();
        showPane(m_editor);
        return;
    }
    MacStore* store = &m_store;
    MacBinding binding {
        [store, id] {
            const Mac* mac = findMac(store->macs(), id);
            return mac ? *mac : Mac::makeNew(); // only a guard: the editor is shown while the Mac exists
        },
        [store](const Mac& mac) { store->updateMac(mac); },
    };
    // After a removal the General pane has nothing focused yet; the sidebar is where the user goes on.
    auto* editor = new MacEditor(std::move(binding), [this, store, id] {
        store->removeMac(id);
        m_sidebar->list()->setFocus(Qt::OtherFocusReason);
    });
    m_detail->addWidget(editor);
    showPane(editor);
    m_editorId = id;
    m_editor = editor;
}

void SettingsView::showPane(QWidget* pane)
{
    QWidget* previous = m_detail->currentWidget();
    if (previous == pane)
        return;
    // Focus inside the pane that goes away moves to the new pane rather than getting lost.
    const bool focusInDetail = previous && previous->isAncestorOf(QApplication::focusWidget());
    m_detail->setCurrentWidget(pane);
    if (auto* oldEditor = qobject_cast<MacEditor*>(previous)) {
        // Deferred: the editor may be the one asking for its own removal right now.
        m_detail->removeWidget(oldEditor);
        oldEditor->deleteLater();
        if (oldEditor == m_editor)
            m_editor = nullptr;
    }
    if (focusInDetail) {
        if (auto* editor = qobject_cast<MacEditor*>(pane))
            editor->focusFirstField();
        else
            focusFirstChild(pane);
    }
}
