#pragma once
// The content of the settings window: the sidebar and the pane for what the store's settingsSelection
// names (a Mac's editor, the General pane or the setup guide). It holds no selection of its own, so the
// menu and the guide steer it by writing that property. One editor exists per selected Mac id: it keeps
// its state while the same Mac is re-shown and is replaced for another Mac. A Mac added from anywhere
// (the sidebar, the panel, the guide) gets the keyboard in its Name field; Escape and Ctrl+W close the
// window.
#include "ui/settings/SettingsDependencies.h"

#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

class GeneralView;
class GuideView;
class MacEditor;
class MacStore;
class QStackedWidget;
class Sidebar;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    SettingsView(MacStore& store, SettingsDependencies dependencies, QWidget* parent = nullptr);

    QWidget* currentPane() const; // for tests and the window's first focus
    MacEditor* editor() const; // the current Mac's editor, if one is shown

private:
    void showSelection();
    void showPane(QWidget* pane);
    void showEditor(const QUuid& id);
    void addMac();
    void noteAddedMacs();
    void focusAddedMac();

    MacStore& m_store;
    Sidebar* m_sidebar;
    QStackedWidget* m_detail;
    GeneralView* m_general;
    GuideView* m_guide;
    QPointer<MacEditor> m_editor;
    QUuid m_editorId;
    QSet<QUuid> m_knownMacs;
    QUuid m_added; // the Mac that came last into the list, until the selection next changes
};
