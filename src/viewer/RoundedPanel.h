#pragma once
// A container drawn as a filled rounded rectangle, for the overlays that float over the picture.
#include <QColor>
#include <QWidget>

#include <optional>

class RoundedPanel : public QWidget {
public:
    // `fill` none: the window colour of the palette, slightly translucent (the look of a material).
    explicit RoundedPanel(qreal radius, std::optional<QColor> fill = std::nullopt, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_radius;
    std::optional<QColor> m_fill;
};
