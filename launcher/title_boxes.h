#pragma once

#include "toolkit/types.h"

// Where the main window draws the release's title lines: its labels Label1
// and Label2, centred and clipped to their boxes. The window's design lays
// them out from here, and release_check measures a release's titles against
// the same boxes (release/title_fit.h), without the windows.
struct TitleBox {
    const char *label; // the label's name in the design
    TRect bounds;
    TFont font;
};

inline const TitleBox MainTitleBox{"Label1", {96, 171, 261, 20}, {"Arial", 13, true, clWhite}};
inline const TitleBox SubtitleBox{"Label2", {96, 186, 260, 17}, {"Arial", 11, false, clWhite}};
