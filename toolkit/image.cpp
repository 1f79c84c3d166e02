#include "toolkit/image.h"

#include "toolkit/form.h"

#include <QPainter>
#include <QWidget>

namespace {

// A window of a device pixel ratio above 1 shows a picture's double-size
// version where the resources hold one: scaled down (at 1.25, 1.5) or shown
// pixel for pixel (at 2), its edges stay sharp where the design-size picture
// scaled up would be soft.
constexpr qreal DoubleSize = 2;

// ":/assets/main.png" -> ":/assets/main@2x.png"
QString doubleSizeSource(const QString &source)
{
    const qsizetype dot = source.lastIndexOf(u'.');
    const qsizetype end = dot > source.lastIndexOf(u'/') ? dot : source.size();
    return source.first(end) + QStringLiteral("@2x") + source.sliced(end);
}

QRect toQRect(const TRect &rect)
{
    return {rect.Left, rect.Top, rect.Width, rect.Height};
}

} // namespace

TImage::TImage(TForm *owner, const ComponentProps &props)
    : TGraphicControl(owner, props)
    , source_(QString::fromStdString(props.caption))
    , center_(props.center)
{
}

// Chosen for the window's screen when first asked for, and again when the
// window has moved to a screen that wants the other size.
const QImage &TImage::Picture() const
{
    const bool doubleSize = windowWantsDoubleSize();
    if ((!loaded_ || doubleSize != loadedDoubleSize_) && !source_.isEmpty())
        picture_ = loadForWindow(doubleSize);
    loaded_ = true;
    loadedDoubleSize_ = doubleSize;
    return picture_;
}

bool TImage::windowWantsDoubleSize() const
{
    return owner_->Handle()->devicePixelRatioF() > 1;
}

QImage TImage::loadForWindow(bool doubleSize) const
{
    QImage picture;
    qreal ratio = 1;
    if (doubleSize && picture.load(doubleSizeSource(source_)))
        ratio = DoubleSize;
    else if (!picture.load(source_))
        return {};
    // Converted once to the format windows are drawn in: a palette picture
    // would otherwise be converted at every paint, on Qt's worker threads.
    picture.convertTo(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // Drawn at its design size, whatever its pixel count.
    picture.setDevicePixelRatio(ratio);
    return picture;
}

TRect TImage::PictureRect() const
{
    const QSize size = Picture().deviceIndependentSize().toSize();
    if (!center_)
        return {Left(), Top(), size.width(), size.height()};
    return {Left() + (Width() - size.width()) / 2, Top() + (Height() - size.height()) / 2, size.width(),
            size.height()};
}

// Only what the picture shows of the part: a picture larger than its control
// is cut at the control's edges, and no picture draws nothing.
TRect TImage::DrawnPart(const TRect &part) const
{
    if (!Visible() || Picture().isNull())
        return {};
    const QRect picture = toQRect(PictureRect());
    const QRect drawn = toQRect(part).translated(picture.topLeft()) & picture & toQRect(BoundsRect());
    return {drawn.x(), drawn.y(), drawn.width(), drawn.height()};
}

void StandOnPlate(TGraphicControl &control, const TImage &picture, const TRect &plate)
{
    control.SetPlate([&picture, plate] { return picture.DrawnPart(plate); });
}

void TImage::Paint(QPainter &painter)
{
    const QImage &picture = Picture();
    if (picture.isNull())
        return;
    const TRect drawn = PictureRect();
    const QPoint at(drawn.Left - Left(), drawn.Top - Top());
    // Where the window's ratio is not the picture's (1.25, 1.5, 3), Qt scales
    // the picture: smoothly, or its lines come out uneven.
    if (picture.devicePixelRatio() != painter.device()->devicePixelRatioF())
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(at, picture);
}
