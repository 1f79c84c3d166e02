#pragma once

#include "toolkit/control.h"

#include <QImage>
#include <QString>

// A picture from the program's resources, drawn at its own size at the
// control's top left or centred in it, never stretched. On a window of
// device pixel ratio above 1 it is the resource's double-size version,
// NAME@2x.png beside NAME.png, where there is one, drawn at the same size.
class TImage : public TGraphicControl {
public:
    TImage(TForm *owner, const ComponentProps &props);

    // Read on first use: the pictures of windows that stay hidden are never
    // decoded, which keeps start-up short. Its device pixel ratio is 2 for
    // the double-size version.
    const QImage &Picture() const;
    // Where the picture is drawn, in the form's coordinates and the design's
    // pixels.
    TRect PictureRect() const;
    // Where it draws a part of itself, given in its design pixels: in the
    // form's coordinates, cut at the control's edges; empty where it draws
    // none of it (hidden, or no picture).
    TRect DrawnPart(const TRect &part) const;
    void Paint(QPainter &painter) override;

private:
    bool windowWantsDoubleSize() const;
    QImage loadForWindow(bool doubleSize) const;

    QString source_;
    mutable QImage picture_;
    mutable bool loaded_ = false;
    mutable bool loadedDoubleSize_ = false;
    bool center_;
};

// A part of `picture` drawn as `control`'s button, in the picture's design
// pixels: the control takes the mouse over it as over its box. The plate
// follows the picture, found where the picture is drawn when the mouse first
// reaches the window: a window that stays hidden never decodes its picture
// for it. The two are controls of one form, and go together.
void StandOnPlate(TGraphicControl &control, const TImage &picture, const TRect &plate);
