/*
 * Builds one checkable button per symbol and keeps the checks and the Tab stop in step with
 * m_symbol. Clicks and the arrow keys caught by eventFilter() both end in pick(), which stores the
 * symbol, refreshes the row and emits picked(). m_segments has the same order as choices(), so one
 * index serves both.
 */
#include "ui/settings/SymbolPicker.h"

#include "ui/common/SymbolIcons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace {

// What each symbol shows, for screen readers and tooltips.
QString describe(const QString& symbol)
{
    // A symbol added to choices() needs an entry here for its tooltip and accessible name. The
    // macro only marks the texts; they are translated at each call, so the static table is not
    // tied to one language.
    static const QHash<QString, const char*> descriptions {
        {"desktopcomputer", QT_TRANSLATE_NOOP("SymbolPicker", "Desktop computer")},
        {"macmini", QT_TRANSLATE_NOOP("SymbolPicker", "Mac mini")},
        {"laptopcomputer", QT_TRANSLATE_NOOP("SymbolPicker", "Laptop")},
        {"display", QT_TRANSLATE_NOOP("SymbolPicker", "Display")},
        {"server.rack", QT_TRANSLATE_NOOP("SymbolPicker", "Server")},
        {"house", QT_TRANSLATE_NOOP("SymbolPicker", "House")},
        {"building.2", QT_TRANSLATE_NOOP("SymbolPicker", "Office")},
    };
    return QCoreApplication::translate("SymbolPicker", descriptions.value(symbol));
}

} // namespace

const QList<QString>& SymbolPicker::choices()
{
    static const QList<QString> symbols {
        "desktopcomputer", "macmini", "laptopcomputer", "display", "server.rack", "house", "building.2"};
    return symbols;
}

SymbolPicker::SymbolPicker(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (qsizetype i = 0; i < choices().size(); ++i) {
        const QString& symbol = choices()[i];
        auto* segment = new QToolButton(this);
        segment->setObjectName("symbol-" + symbol);
        segment->setCheckable(true);
        segment->setIcon(symbolIcon(symbol));
        segment->setIconSize(QSize(18, 18));
        segment->setToolTip(describe(symbol));
        segment->setAccessibleName(describe(symbol));
        // Key presses go to the focused button, not to this parent, so the arrows have to be
        // caught on each segment.
        segment->installEventFilter(this);
        connect(segment, &QToolButton::clicked, this, [this, i] { pick(i); });
        layout->addWidget(segment);
        m_segments.append(segment);
    }
    layout->addStretch();
    updateSegments();
}

void SymbolPicker::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    updateSegments();
}

void SymbolPicker::pick(qsizetype index)
{
    const QString& symbol = choices()[index];
    // Focus follows the choice only when a segment already has it, so a pick does not pull it away
    // from another widget.
    const bool hadFocus = m_segments.contains(QApplication::focusWidget());
    // Returns early when the chosen segment is clicked again, although that click has just
    // unchecked the button.
    setSymbol(symbol);
    updateSegments(); // a click toggles the button; put the check back where it belongs
    if (hadFocus)
        m_segments[index]->setFocus(Qt::OtherFocusReason);
    emit picked(symbol);
}

void SymbolPicker::updateSegments()
{
    const qsizetype selected = choices().indexOf(m_symbol);
    for (qsizetype i = 0; i < m_segments.size(); ++i) {
        m_segments[i]->setChecked(i == selected);
        // One Tab stop: the chosen segment, or the first when none is chosen.
        const bool tabStop = i == (selected >= 0 ? selected : 0);
        // ClickFocus takes a segment out of the Tab chain but still lets the mouse and setFocus()
        // reach it.
        m_segments[i]->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool SymbolPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const qsizetype index = m_segments.indexOf(static_cast<QToolButton*>(watched));
    if (index < 0)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int step = key == Qt::Key_Right || key == Qt::Key_Down ? 1
        : key == Qt::Key_Left || key == Qt::Key_Up               ? -1
                                                                 : 0;
    if (step == 0)
        return false;
    // Stops at the ends instead of wrapping: Right on segment 6 of 0 to 6 stays there and picks
    // nothing, yet the key is still consumed, so the button does not handle it as well.
    const qsizetype target = qBound<qsizetype>(0, index + step, m_segments.size() - 1);
    if (target != index) {
        m_segments[target]->setFocus(Qt::TabFocusReason);
        pick(target);
    }
    return true;
}
