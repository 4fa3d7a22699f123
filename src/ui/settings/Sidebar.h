#pragma once
// The settings window's sidebar: the "Add a Mac" button and the list of entries, whose selection is the
// store's settingsSelection in both directions. It keeps nothing of its own between rebuilds.
#include <QWidget>

class MacStore;
class QListView;
class QToolButton;
class SidebarModel;

class Sidebar : public QWidget {
    Q_OBJECT
public:
    explicit Sidebar(MacStore& store, QWidget* parent = nullptr);

    QListView* list() const { return m_list; }

signals:
    void addMacRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void selectFromStore();
    void selectionChangedByUser();
    void applyBackground();

    MacStore& m_store;
    SidebarModel* m_model;
    QListView* m_list;
    QToolButton* m_addButton;
    bool m_syncing = false;
};
