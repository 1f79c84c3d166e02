#pragma once

#include <QImage>

// The windows lay their text, links and widgets over these pictures at fixed
// places; the rectangles those places need are the named constants in
// pictures.cpp, and the links' button plates
// in link_plates.h, which the tests read too. Every picture is drawn in 32 bits; main.cpp reduces them.
//
// The sizes are the design's, in logical pixels. A picture drawn at `scale`
// has `scale` times as many pixels each way and that device pixel ratio: the
// same artwork, sharper on a screen of that ratio.
QImage drawMainPicture(int scale);      // 450 x 270, main window
QImage drawChooserPicture(int scale);   // 300 x 350, folder chooser
QImage drawNewFolderPicture(int scale); // 250 x 120, new-folder dialog
QImage drawSmallPicture(int scale);     // 250 x 120, credits and progress windows
QImage drawIcon(int scale);             // 64 x 64, program icon
