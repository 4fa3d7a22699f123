/*
 * Shows a scrollable column of rows while building widgets only for those that are needed. setMacs
 * pairs the new list with the rows already built, layOut gives each entry a top and height in
 * content coordinates and sets the scroll range, and placeRows moves the rows in view to their
 * place in the viewport. Scrolling runs placeRows alone, while a resize, font or style change runs
 * layOut again. Keyboard movement goes through focusStop and scrollByKey, and a focus change
 * inside the list scrolls the focused row into view.
 */
#include "ui/menu/MacList.h"

#include "ui/menu/MacRow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
// One wheel notch (three steps) moves about one row.
constexpr int scrollStep = 32;
// Between the rows and the scroll bar, while there is one.
constexpr int scrollBarGap = 4;

QList<QWidget*> keyboardStops(const MacRow* row)
{
    QList<QWidget*> stops;
    for (auto* button : row->findChildren<QAbstractButton*>()) {
        // isHidden() asks about the button's own state, so buttons in a row that is out of view
        // still count; isVisible() would drop them.
        if ((button->focusPolicy() & Qt::TabFocus) && button->isEnabled() && !button->isHidden())
            stops.append(button);
    }
    return stops;
}
} // namespace

MacList::MacList(MacStore& store, MenuActions& actions, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_store(store)
    , m_actions(actions)
{
    setObjectName("macList");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The panel's own background shows through, as it does around the other items.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(scrollStep);
    m_focusWatch
        = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
}

MacList::~MacList()
{
    disconnect(m_focusWatch);
}

MacRow* MacList::makeRow(const Mac& mac)
{
    // Rows are children of the viewport, so their geometry is in its coordinates. A new row stays
    // hidden until placeRows positions it, and is polished now so that its size hint already
    // follows the style.
    auto* row = new MacRow(m_store, mac, m_actions, viewport());
    row->hide();
    row->ensurePolished();
    return row;
}

// Builds at most one row for each shape not yet measured: 300 Macs of three shapes need three
// rows, not 300.
int MacList::heightOf(Entry& entry)
{
    const int shape = rowShape(entry.mac);
    if (const auto known = m_heightByShape.constFind(shape); known != m_heightByShape.constEnd())
        return *known;
    // The first row of a shape is built to be measured, and kept for its Mac.
    if (!entry.row)
        entry.row = makeRow(entry.mac);
    const int height = entry.row->sizeHint().height();
    m_heightByShape.insert(shape, height);
    return height;
}

void MacList::setMacs(const QList<Mac>& macs)
{
    QHash<QUuid, MacRow*> unchanged;
    for (const Entry& entry : m_entries) {
        if (entry.row)
            unchanged.insert(entry.mac.id, entry.row);
    }
    std::vector<Entry> entries;
    entries.reserve(macs.size());
    for (const Mac& mac : macs) {
        Entry entry {mac};
        // The id alone is not enough: a Mac with any changed detail gets a new row, as a row's set
        // of buttons is fixed when it is built.
        if (const auto kept = unchanged.constFind(mac.id);
            kept != unchanged.constEnd() && (*kept)->mac() == mac) {
            entry.row = *kept;
            // What remains in the hash after this loop is exactly the rows to discard.
            unchanged.erase(kept);
        }
        entries.push_back(std::move(entry));
    }
    // Later, not now: the change may come from a click on a button inside an old row.
    for (MacRow* old : std::as_const(unchanged)) {
        old->hide();
        old->deleteLater();
        // placeRows still goes through m_shown, so a row about to be deleted must not stay in it.
        m_shown.removeAll(old);
    }
    m_entries = std::move(entries);
    layOut();
}

// Stacks the entries with the spacing between them but not after the last. Heights of 60 and 80
// give tops 0 and 72; `top` ends at 164 and the content height is 152.
void MacList::layOut()
{
    int top = 0;
    for (Entry& entry : m_entries) {
        entry.top = top;
        entry.height = heightOf(entry);
        top += entry.height + spacing;
    }
    const int height = m_entries.empty() ? 0 : top - spacing;
    const bool changed = height != m_contentHeight;
    m_contentHeight = height;
    const int gap = m_contentHeight > viewport()->height() ? scrollBarGap : 0;
    // New margins resize the viewport, which can lead back here through resizeEvent. The
    // comparison ends that after one repeat.
    if (viewportMargins().right() != gap)
        setViewportMargins(0, 0, gap, 0);
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    // Setting the range scrolls only if the old position no longer fits, so the rows are placed
    // here in any case.
    placeRows();
    if (changed) {
        updateGeometry();
        emit contentHeightChanged();
    }
}

// With tops 0, 72 and 164, y = 100 gives index 1. A y in the gap below a row gives that row, so
// callers check its bottom edge where it matters. An empty list also gives 0, which is no valid
// index, so callers rule that out first.
int MacList::indexAt(int y) const
{
    // The last row whose top is at or above y.
    const auto after = std::upper_bound(
        m_entries.begin(), m_entries.end(), y, [](int value, const Entry& entry) { return value < entry.top; });
    return std::max(0, int(after - m_entries.begin()) - 1);
}

void MacList::placeRows()
{
    const int offset = verticalScrollBar()->value();
    const int width = viewport()->width();
    QList<MacRow*> shown;
    if (!m_entries.empty() && viewport()->height() > 0) {
        // The last visible pixel is one less than the bottom edge; a row starting exactly at the
        // edge is not in view.
        const int last = indexAt(offset + viewport()->height() - 1);
        for (int i = indexAt(offset); i <= last; ++i) {
            Entry& entry = m_entries[i];
            if (entry.top + entry.height <= offset)
                continue; // the gap above the first row in view
            if (!entry.row)
                entry.row = makeRow(entry.mac);
            entry.row->setGeometry(0, entry.top - offset, width, entry.height);
            entry.row->show();
            shown.append(entry.row);
        }
    }
    const QWidget* focused = QApplication::focusWidget();
    for (MacRow* row : std::as_const(m_shown)) {
        if (shown.contains(row))
            continue;
        // Hiding the row that holds the focus would move the focus; it just moves out of sight.
        if (const int index = indexOfRowHolding(row); index >= 0 && focused && row->isAncestorOf(focused)) {
            const Entry& entry = m_entries[index];
            row->setGeometry(0, entry.top - offset, width, entry.height);
            shown.append(row);
        } else {
            row->hide();
        }
    }
    m_shown = shown;
    // Must follow the update of m_shown, since the rows listed there are spared.
    releaseFarRows();
}

void MacList::releaseFarRows()
{
    std::vector<int> outOfView;
    for (int i = 0; i < count(); ++i) {
        if (m_entries[i].row && !m_shown.contains(m_entries[i].row))
            outOfView.push_back(i);
    }
    if (outOfView.size() <= size_t(keptOutOfView))
        return;
    const int centre = m_shown.isEmpty() ? 0 : std::max(0, indexOfRowHolding(m_shown.first()));
    // Sorted farthest first, so cutting the list leaves those to delete: with 230 rows out of
    // view, the 30 farthest go and 200 stay. Their entries keep top and height, and the row is
    // built again when next needed.
    std::sort(outOfView.begin(), outOfView.end(),
        [centre](int a, int b) { return std::abs(a - centre) > std::abs(b - centre); });
    outOfView.resize(outOfView.size() - keptOutOfView);
    for (const int i : outOfView) {
        m_entries[i].row->deleteLater();
        m_entries[i].row = nullptr;
    }
}

MacRow* MacList::row(int index)
{
    Entry& entry = m_entries.at(index);
    if (!entry.row)
        entry.row = makeRow(entry.mac);
    return entry.row;
}

// Climbs from the widget to its row, then looks that row up. A discarded row still waiting for
// deletion matches no entry and gives -1, as does a widget outside the rows.
int MacList::indexOfRowHolding(const QWidget* widget) const
{
    for (const QWidget* w = widget; w && w != viewport(); w = w->parentWidget()) {
        if (const auto* row = qobject_cast<const MacRow*>(w)) {
            const auto at = std::find_if(
                m_entries.begin(), m_entries.end(), [row](const Entry& entry) { return entry.row == row; });
            return at == m_entries.end() ? -1 : int(at - m_entries.begin());
        }
    }
    return -1;
}

// With a view 100 high at position 50, a row from 120 to 200 ends below 150, so the bar moves to
// 100. A row already in view moves nothing.
void MacList::ensureWidgetVisible(const QWidget* widget)
{
    const int index = indexOfRowHolding(widget);
    if (index < 0)
        return;
    const Entry& entry = m_entries[index];
    int top = entry.top;
    int bottom = entry.top + entry.height;
    if (entry.height > viewport()->height() && entry.row && entry.row->isAncestorOf(widget)) {
        // A row taller than the view: show the widget itself.
        top += widget->mapTo(entry.row, QPoint(0, 0)).y();
        bottom = top + widget->height();
    }
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
}

void MacList::focusChanged(QWidget* now)
{
    if (now && viewport()->isAncestorOf(now))
        ensureWidgetVisible(now);
}

QWidget* MacList::focusStop(const QWidget* from, bool next)
{
    const int step = next ? 1 : -1;
    // One step before the first or past the last entry, so that the loop's first step lands on a
    // real row.
    int index = next ? -1 : count();
    if (from && viewport()->isAncestorOf(from)) {
        index = indexOfRowHolding(from);
        if (index < 0)
            return nullptr;
        const QList<QWidget*> stops = keyboardStops(m_entries[index].row);
        const qsizetype at = stops.indexOf(const_cast<QWidget*>(from));
        // Stays within the row while it has another stop in that direction; otherwise the search
        // goes on from the neighbouring row.
        if (at >= 0 && at + step >= 0 && at + step < stops.size())
            return stops[at + step];
    }
    for (int i = index + step; i >= 0 && i < count(); i += step) {
        // Answered from the Mac alone, so a skipped row need not be built.
        if (!rowHasButtons(m_entries[i].mac))
            continue;
        const QList<QWidget*> stops = keyboardStops(row(i));
        if (!stops.isEmpty())
            return next ? stops.first() : stops.last();
    }
    return nullptr;
}

bool MacList::scrollByKey(QKeyEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    default:
        return false;
    }
    // The bar has already moved and placeRows has run by now, so the focus is chosen from the new
    // view.
    focusRowInView(event->key() == Qt::Key_End);
    return true;
}

void MacList::focusRowInView(bool last)
{
    // A button of the footer keeps the focus; one in a row, or none yet, follows the view.
    const QWidget* focused = QApplication::focusWidget();
    if (focused && !viewport()->isAncestorOf(focused) && (focused->focusPolicy() & Qt::TabFocus))
        return;
    if (m_entries.empty() || viewport()->height() <= 0)
        return;
    const int offset = verticalScrollBar()->value();
    const int bottom = offset + viewport()->height();
    const int first = indexAt(offset);
    const int final = indexAt(bottom - 1);
    // Rows wholly in view first (focusing one then scrolls nothing), else any row the view cuts.
    for (const bool wholly : {true, false}) {
        // With rows 1 to 4 in view, this tries 1, 2, 3, 4, or 4, 3, 2, 1 after End. Either way the
        // chosen row's first button takes the focus.
        for (int k = 0; k <= final - first; ++k) {
            const int i = last ? final - k : first + k;
            const Entry& entry = m_entries[i];
            const bool inView = wholly ? entry.top >= offset && entry.top + entry.height <= bottom
                                       : entry.top < bottom && entry.top + entry.height > offset;
            if (!inView || !rowHasButtons(entry.mac))
                continue;
            if (const QList<QWidget*> stops = keyboardStops(row(i)); !stops.isEmpty()) {
                stops.first()->setFocus(Qt::OtherFocusReason);
                placeRows(); // the row that had the focus, kept while it did, now goes out of view
                return;
            }
        }
    }
}

void MacList::keyPressEvent(QKeyEvent* event)
{
    if (!scrollByKey(event))
        QAbstractScrollArea::keyPressEvent(event);
}

// The deltas are not needed, since placeRows works from the bar's current value.
void MacList::scrollContentsBy(int, int)
{
    placeRows();
}

void MacList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The viewport's height decides the scroll range and its width that of the rows, so both are
    // worked out again.
    layOut();
}

void MacList::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // Other fonts or another style make rows of another height.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Must be emptied before layOut, or heightOf would return the old measurements.
        m_heightByShape.clear();
        layOut();
    }
}

QSize MacList::sizeHint() const
{
    return {0, m_contentHeight};
}

// Lets a layout squeeze the list below its content height, which is when it scrolls.
QSize MacList::minimumSizeHint() const
{
    return {0, 0};
}
