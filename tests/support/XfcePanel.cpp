/*
 * Brings the panel up in two steps on one private bus: prepare() writes its configuration into the
 * home and starts the bus, then start() launches the panel against both. A program under test
 * joins the same bus through sessionEnv(), between the two steps if the tray is to come late. The
 * state queries cache nothing and ask the bus or the display on each call.
 */
#include "support/XfcePanel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// Only a reference to `home` is kept, so it must outlive this object.
XfcePanel::XfcePanel(const QString& display, const ProgramHome& home)
    : m_display(display)
    , m_home(home)
{ }

XfcePanel::~XfcePanel()
{
    m_panel.stop(); // before its bus
}

bool XfcePanel::installed()
{
    return !QStandardPaths::findExecutable("xfce4-panel").isEmpty();
}

bool XfcePanel::prepare(Edge edge, QString* error)
{
    QFile file(m_home.filePath("config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!file.open(QIODevice::WriteOnly)) {
        *error = "cannot write " + file.fileName();
        return false;
    }
    // Snap positions: 6 along the top edge, 10 along the bottom.
    const QByteArray position = edge == Edge::top ? "p=6;x=0;y=0" : "p=10;x=0;y=0";
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value=")" + position + R"("/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="30"/>
      <property name="plugin-ids" type="array"><value type="int" value="1"/></property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
)");
    // The XML has to be on disk before the bus exists, because xfconfd, started by that bus, reads
    // it from there.
    file.close();
    if (!m_bus.start(m_home, {"DISPLAY=" + m_display})) {
        *error = "no session bus";
        return false;
    }
    return true;
}

bool XfcePanel::start()
{
    return m_panel.start("xfce4-panel", {"--disable-wm-check"},
        m_home.environment() + sessionEnv() + QStringList {"DISPLAY=" + m_display});
}

QStringList XfcePanel::sessionEnv() const
{
    return m_bus.environment() + QStringList {"NO_AT_BRIDGE=1"};
}

bool XfcePanel::hostRegistered() const
{
    return statusNotifierHostRegistered(m_bus.connection());
}

std::optional<QRect> XfcePanel::geometry() const
{
    for (const WindowGeometry& w : visibleWindows(m_display, "xfce4-panel")) {
        // The panel is configured to the full screen width, so the 200 pixel limit skips small
        // windows of the same title.
        if (w.rect.width() > 200)
            return w.rect;
    }
    return std::nullopt;
}

std::optional<QPoint> XfcePanel::firstIcon() const
{
    const std::optional<QRect> panel = geometry();
    if (!panel)
        return std::nullopt;
    // Treats the icon's cell as a square as high as the panel: a 1280 by 30 panel at 0,0 gives the
    // point 15,14.
    return QPoint(panel->left() + panel->height() / 2, panel->center().y());
}
