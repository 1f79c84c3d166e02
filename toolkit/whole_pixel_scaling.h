#pragma once

#include <QGraphicsEffect>

// Draws a widget at one device pixel per design pixel into a 32-bit image,
// then puts the image on the screen scaled pixel by pixel. For text in a
// bitmap face, which Qt draws at the face's own pixel size whatever the
// screen's scale while it spaces the characters by the scale: at 2 each
// 8-pixel glyph would stand in a 16-pixel cell, and block and line art would
// fall apart into dots. Scaled whole, every glyph pixel becomes a block of
// device pixels (a square at whole scales), and cells stay whole and touching
// at fractional ones.
//
// The image is also what meets a screen of another depth than 24 bits: Qt's
// own drawing of a bitmap face straight into a 16-bit window draws each line
// twice, shifted.
class WholePixelScaling : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    void draw(QPainter *painter) override;
};
