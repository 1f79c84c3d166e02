#pragma once

#include "app/display_platform.h"

#include <optional>
#include <string>

// Opens the X display named, as Qt's X11 platform will, and closes it again:
// nothing when that worked, else why it did not, with the X server's own
// words where it refused.
std::optional<NoDisplay> checkXDisplay(const std::string &display);
