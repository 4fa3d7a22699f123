#pragma once
// The local cursor that stands for the remote pointer over the picture: the shape the server sent,
// scaled as the picture is (but never beyond maxRemoteCursorSide), with its hotspot kept. A shape
// without a visible pixel becomes a small dot, so the pointer is never lost over the picture.
#include "rfb/Connection.h"

#include <QCursor>

// The largest side of the cursor, in device pixels; a larger shape is scaled down to it.
inline constexpr int maxRemoteCursorSide = 256;

// `scale`: view points per framebuffer pixel; `devicePixelRatio`: device pixels per point.
QCursor remoteCursor(const rfb::Cursor& cursor, qreal scale, qreal devicePixelRatio);
