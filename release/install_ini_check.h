#pragma once

// How release_check reads a release maker's install.ini, apart from the
// rest of the check so that it can be tested without a display or fonts.

#include "base/settings_file.h"
#include "release/report.h"

#include <optional>
#include <string>
#include <vector>

// install.ini's six lines as the installer reads them, or none, with the
// refusal in the report, when the file is not six lines each ended by CR LF.
std::optional<std::vector<std::string>> settingsLinesOf(const std::string &path, Report &report);
