#pragma once

// How release_check reads a release maker's install.ini, apart from the
// rest of the check so that it can be tested without a display or fonts.

#include "base/settings_file.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Collects what stops a release and what only deserves a look, written as
// they come to `out` (stderr in release_check).
class Report {
public:
    explicit Report(std::ostream &out);
    void refuse(const std::string &where, const std::string &what);
    void warn(const std::string &where, const std::string &what);
    bool refused() const { return refused_; }

private:
    std::ostream &out_;
    bool refused_ = false;
};

// "path:number", where a refusal points to a line.
std::string lineOf(const std::string &path, int number);

// install.ini's six lines as the installer reads them, or none, with the
// refusal in the report, when the file is not six lines each ended by CR LF.
std::optional<std::vector<std::string>> settingsLinesOf(const std::string &path, Report &report);
