#pragma once

// Gives Qt the platform plugin a release carries in qt-plugins/ beside the
// program (in .installer/), when it is there. To be called before the QApplication is made.
void useCarriedPlugins();

// Whether the program runs from a release folder, where Qt finds only the
// platform plugin the release carries: X11's (xcb).
bool runsFromRelease();
