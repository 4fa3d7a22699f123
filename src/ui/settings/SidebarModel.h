#pragma once
// The sidebar's rows: the "Macs" header, one row per Mac in list order, a gap, then "Setup guide" and
// "General". Mac rows can be dragged; a drop between them becomes one moveMacs call on the store.
#include "store/SettingsItem.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

class MacStore;
struct Mac;

class SidebarModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class RowKind { header, mac, gap, item };
    static constexpr int kindRole = Qt::UserRole + 1;

    explicit SidebarModel(MacStore& store, QObject* parent = nullptr);

    static QString macTitle(const Mac& mac); // displayName, or "New Mac"

    std::optional<SettingsItem> itemAt(int row) const;
    int rowOf(const SettingsItem& item) const; // -1 when no row shows it

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
        const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
        const QModelIndex& parent) override;

signals:
    // Emitted after the rows were rebuilt from scratch (order or membership changed); the sidebar then
    // selects what the store says again.
    void rowsRebuilt();

private:
    void macsChanged();
    RowKind kindAt(int row) const;
    int macCount() const;
    std::optional<int> destinationOffset(int row, const QModelIndex& parent) const;

    MacStore& m_store;
    QList<QUuid> m_ids; // the Mac rows as currently shown
};
