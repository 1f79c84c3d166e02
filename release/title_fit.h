#pragma once

#include "release/report.h"

#include <string>
#include <vector>

// Whether install.ini's title lines fit the main window's title boxes
// (launcher/title_boxes.h), measured as the window draws them, in the fonts
// the program carries. Needs a Qt GUI application, which may be offscreen.

// Loads the fonts the program carries, not whatever the machine has: the
// figures must be the ones users see. False when they cannot be loaded.
bool useBundledFonts();

// Warns of each title wider than its box: the installer cuts off both ends.
void checkTitleWidths(const std::string &settingsPath, const std::vector<std::string> &lines, Report &report);
