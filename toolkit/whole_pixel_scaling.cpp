#include "toolkit/whole_pixel_scaling.h"

#include <QImage>
#include <QPainter>

void WholePixelScaling::draw(QPainter *painter)
{
    const QRect area = boundingRect().toAlignedRect();
    if (area.isEmpty())
        return;
    // Device pixel ratio 1: Qt lays the text out and draws its glyphs in the
    // same pixels.
    QImage atDesignSize(area.size(), QImage::Format_RGB32);
    {
        QPainter designPainter(&atDesignSize);
        designPainter.translate(-area.topLeft());
        drawSource(&designPainter);
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(area, atDesignSize);
    painter->restore();
}
