/*
 * Draws the splitter's divider as a faint line down the middle of a wider handle; QSplitter gets
 * its handles from createHandle.
 */
#include "ui/settings/PaneSplitter.h"

#include <QPainter>
#include <QSplitterHandle>

namespace {

class HairlineHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.15);
        painter.setPen(line);
        // With the handle width of 5, x is 2, leaving two pixels on either side.
        const int x = width() / 2;
        painter.drawLine(x, 0, x, height());
    }
};

} // namespace

PaneSplitter::PaneSplitter(QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
{
    setHandleWidth(5);
}

QSplitterHandle* PaneSplitter::createHandle()
{
    return new HairlineHandle(orientation(), this);
}
