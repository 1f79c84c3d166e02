/*
 * Writes each finding at once as a "where: what" line, with warnings marked "warning:"; only
 * refuse sets refused_, so warnings alone never stop a release.
 */
#include "release/report.h"

Report::Report(std::ostream &out)
    : out_(out)
{
}

void Report::refuse(const std::string &where, const std::string &what)
{
    out_ << where << ": " << what << '\n';
    refused_ = true;
}

void Report::warn(const std::string &where, const std::string &what)
{
    out_ << where << ": warning: " << what << '\n';
}

std::string lineOf(const std::string &path, int number)
{
    return path + ':' + std::to_string(number);
}

std::string quoted(const std::string &text)
{
    return '"' + text + '"';
}
