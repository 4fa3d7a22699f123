#include "ui/settings/ScrollingPane.h"

#include <QScrollArea>
#include <QVBoxLayout>

void makeScrollingPane(QScrollArea* pane)
{
    pane->setFrameShape(QFrame::NoFrame);
    pane->setWidgetResizable(true);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QVBoxLayout* makeSectionColumn()
{
    auto* layout = new QVBoxLayout(new QWidget);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(18);
    return layout;
}
