#include "ui/settings/ScrollingPane.h"

#include <QScrollArea>
#include <QVBoxLayout>

void makeScrollingPane(QScrollArea* pane)
{
    pane->setFrameShape(QFrame::NoFrame);
    pane->setWidgetResizable(true);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a stop of its own (it would show no ring): the focus goes straight to its controls, and the
    // pane scrolls to show the one that has it; Page Up and Down reach it from them.
    pane->setFocusPolicy(Qt::NoFocus);
}

QVBoxLayout* makeSectionColumn()
{
    auto* layout = new QVBoxLayout(new QWidget);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(18);
    return layout;
}
