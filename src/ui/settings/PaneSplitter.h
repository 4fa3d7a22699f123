#pragma once
// The split between the sidebar and the pane: a hairline divider, with a few pixels around it to grab.
#include <QSplitter>

class PaneSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit PaneSplitter(QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};
