/*
 * Turns the store's Macs into a flat list of rows, and drops on those rows into store moves. m_ids
 * holds the order shown, while titles and symbols are read from the store whenever data() is
 * called. When the store reports a change, macsChanged() compares the ids and either repaints the
 * Mac rows or resets the model. A drop never edits m_ids itself: dropMimeData() asks the store to
 * move the records, and the rows follow through macsChanged().
 */
#include "ui/settings/SidebarModel.h"

#include "model/AddressRules.h"
#include "store/MacStore.h"
#include "ui/common/DisplayText.h"
#include "ui/common/SymbolIcons.h"

#include <QMimeData>

namespace {

const QString macIdsMime = QStringLiteral("application/x-tidewell-mac-ids");

QList<QUuid> idsOf(const QList<Mac>& macs)
{
    QList<QUuid> ids;
    for (const Mac& mac : macs)
        ids.append(mac.id);
    return ids;
}

} // namespace

SidebarModel::SidebarModel(MacStore& store, QObject* parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_ids(idsOf(store.macs()))
{
    connect(&m_store, &MacStore::macsChanged, this, &SidebarModel::macsChanged);
}

QString SidebarModel::macTitle(const Mac& mac)
{
    const QString name = literalText(displayName(mac));
    return name.isEmpty() ? tr("New Mac") : name;
}

void SidebarModel::macsChanged()
{
    const QList<QUuid> ids = idsOf(m_store.macs());
    // Order counts in this comparison. With three Macs in the same order, rows 1 to 3 are
    // repainted, as row 0 is the header.
    if (ids == m_ids) {
        // Same rows, new titles or icons (typing in the editor): repaint in place, keep the selection.
        if (!ids.isEmpty())
            emit dataChanged(index(1), index(int(ids.size())));
        return;
    }
    // m_ids decides rowCount(), so it changes only between these two calls. A reset clears the
    // views' selection, hence the signal after it.
    beginResetModel();
    m_ids = ids;
    endResetModel();
    emit rowsRebuilt();
}

int SidebarModel::macCount() const
{
    return int(m_ids.size());
}

// Rows: 0 header, 1..n Macs, n+1 gap, n+2 "Setup guide", n+3 "General".
int SidebarModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : macCount() + 4;
}

// Expects a row that exists: a negative one would pass for a Mac and one past the end for an item,
// so itemAt() and data() check the range first.
SidebarModel::RowKind SidebarModel::kindAt(int row) const
{
    if (row == 0)
        return RowKind::header;
    if (row <= macCount())
        return RowKind::mac;
    if (row == macCount() + 1)
        return RowKind::gap;
    return RowKind::item;
}

std::optional<SettingsItem> SidebarModel::itemAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return std::nullopt;
    switch (kindAt(row)) {
    case RowKind::mac:
        return SettingsItem::mac(m_ids[row - 1]);
    case RowKind::item:
        return row == macCount() + 2 ? SettingsItem::guide() : SettingsItem::general();
    case RowKind::header:
    case RowKind::gap:
        break;
    }
    return std::nullopt;
}

int SidebarModel::rowOf(const SettingsItem& item) const
{
    switch (item.kind) {
    case SettingsItem::Kind::mac: {
        // The -1 for an id that is not shown must be caught before the header's +1 turns it into
        // row 0.
        const qsizetype offset = m_ids.indexOf(item.id);
        return offset < 0 ? -1 : int(offset) + 1;
    }
    case SettingsItem::Kind::guide:
        return macCount() + 2;
    case SettingsItem::Kind::general:
        return macCount() + 3;
    }
    return -1;
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const RowKind kind = kindAt(row);
    // Answered before the switch, because the gap returns nothing there and the delegate needs its
    // kind too.
    if (role == kindRole)
        return int(kind);

    QString title;
    QString symbol;
    switch (kind) {
    case RowKind::header:
        title = tr("Macs");
        break;
    case RowKind::gap:
        return {};
    case RowKind::mac: {
        // Looked up by id: the shown rows may briefly trail the store while it publishes.
        const QUuid& id = m_ids[row - 1];
        for (const Mac& mac : m_store.macs()) {
            if (mac.id == id) {
                title = macTitle(mac);
                symbol = mac.symbol;
                break;
            }
        }
        // An id the store no longer has leaves title and symbol empty, so the row is blank until
        // macsChanged() runs.
        break;
    }
    case RowKind::item: {
        const bool guide = row == macCount() + 2;
        title = guide ? tr("Setup guide") : tr("General");
        symbol = guide ? QStringLiteral("questionmark.circle") : QStringLiteral("gearshape");
        break;
    }
    }

    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return title;
    case Qt::ToolTipRole:
        return kind == RowKind::mac ? QVariant(literalToolTip(title)) : QVariant();
    case Qt::DecorationRole:
        return symbol.isEmpty() ? QVariant() : QVariant(symbolIcon(symbol));
    default:
        return {};
    }
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled; // drops land between rows, never on one
    switch (kindAt(index.row())) {
    case RowKind::mac:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    case RowKind::item:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    case RowKind::header:
    case RowKind::gap:
        break;
    }
    // Without ItemIsSelectable, SidebarList::nearestSelectable() passes over these rows.
    return Qt::ItemNeverHasChildren;
}

QStringList SidebarModel::mimeTypes() const
{
    return {macIdsMime};
}

QMimeData* SidebarModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList ids;
    for (const QModelIndex& index : indexes) {
        if (index.isValid() && kindAt(index.row()) == RowKind::mac)
            ids.append(m_ids[index.row() - 1].toString(QUuid::WithoutBraces));
    }
    // Given null, the view starts no drag.
    if (ids.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(macIdsMime, ids.join(',').toLatin1());
    return data;
}

// A drop row between Mac rows (1..n+1) is the offset before which the Macs land.
std::optional<int> SidebarModel::destinationOffset(int row, const QModelIndex& parent) const
{
    // With three Macs, rows 1 to 4 give offsets 0 to 3; row 4 is the gap, and a drop before it
    // puts the Macs last. Row 0, above the header, and -1, Qt's value for no particular row, are
    // refused.
    if (parent.isValid() || row < 1 || row > macCount() + 1)
        return std::nullopt;
    return row - 1;
}

bool SidebarModel::canDropMimeData(
    const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent) const
{
    return data && data->hasFormat(macIdsMime) && action == Qt::MoveAction
        && destinationOffset(row, parent).has_value();
}

bool SidebarModel::dropMimeData(
    const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // Ids travel with the drag, so a list that changed meanwhile still moves the right records.
    QList<int> offsets;
    for (const QByteArray& text : data->data(macIdsMime).split(',')) {
        const QUuid id = QUuid::fromString(QLatin1String(text));
        for (int i = 0; i < m_store.macs().size(); ++i) {
            // An id that has left the store adds no offset, and a repeated id adds its offset
            // once.
            if (m_store.macs()[i].id == id && !offsets.contains(i))
                offsets.append(i);
        }
    }
    if (offsets.isEmpty())
        return false;
    // The ids come in the order of the dragged indexes, which need not be row order.
    std::sort(offsets.begin(), offsets.end());
    // The destination was counted in shown rows, so it is capped at the store's size: offset 3
    // with two Macs left becomes 2. canDropMimeData() has already made sure that there is a value
    // to dereference.
    m_store.moveMacs(offsets, qMin(*destinationOffset(row, parent), int(m_store.macs().size())));
    return true;
}
