#pragma once
// The local cursor that stands for the remote pointer over the picture: the shape the server sent,
// scaled as the picture is, with its hotspot kept. A shape without a visible pixel becomes a small dot,
// so the pointer is never lost over the picture.
#include "rfb/Connection.h"

#include <QCursor>

// `scale`: view points per framebuffer pixel; `devicePixelRatio`: device pixels per point.
QCursor remoteCursor(const rfb::Cursor& cursor, qreal scale, qreal devicePixelRatio);
