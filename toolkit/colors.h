#pragma once

#include "toolkit/types.h"

#include <QColor>

// A design's colour as Qt paints it; TColor keeps red in the low byte.
inline QColor toQColor(TColor color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}
