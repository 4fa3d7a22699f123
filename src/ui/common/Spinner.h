#pragma once
// A spinning indeterminate progress indicator, shared by the settings forms and the viewer's notices.
// Its spokes turn only while it is visible.
#include <QTimer>
#include <QWidget>

class Spinner : public QWidget {
    Q_OBJECT
public:
    // small is one line of text high, for use beside a control; regular stands alone in a notice.
    enum class Size { small, regular };

    explicit Spinner(Size size = Size::small, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Size m_size;
    int m_spokes;
    QTimer m_timer;
    int m_step = 0;
};
