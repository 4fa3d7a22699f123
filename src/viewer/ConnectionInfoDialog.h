#pragma once
// "Connection Info": what the viewer knows about the session's server (its name and protocol version,
// the sign-in method, the encoding in use, the shown monitor's size) and how many bytes a second
// arrive, refreshed every second while the window is open.
#include <QDialog>

#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class ViewerSession;

class ConnectionInfoDialog final : public QDialog {
    Q_OBJECT

public:
    ConnectionInfoDialog(ViewerSession* session, QWidget* parent);

    // The lines shown now, one fact a line.
    QString text() const;

private:
    void refresh();

    ViewerSession* m_session;
    QLabel* m_text;
    QTimer m_refresh;
    QElapsedTimer m_sinceSample;
    quint64 m_sampledBytes = 0;
    bool m_sampled = false;
    QString m_rate;
};
