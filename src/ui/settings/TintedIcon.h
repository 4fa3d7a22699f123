#pragma once
// Symbol icons drawn in one colour (status marks), sharp at the screen's pixel ratio.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>

QPixmap tintedPixmap(const QIcon& icon, QSize size, const QColor& color, qreal devicePixelRatio);
