#include "release/install_ini_check.h"

#include <fstream>
#include <iterator>

const std::array<const char *, SettingsLineCount> LineMeanings = {
    "the main title",
    "the subtitle",
    "the information (NFO) file's name",
    "the description (DIZ) file's name",
    "the default name for a new folder",
    "the archive's file name (its first volume)",
};

namespace {

const char CtrlZ = 26; // where the installer stops reading a text file

std::string contentsOf(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string missingLineMessage(int number)
{
    return "line " + std::to_string(number) + " is missing: " + LineMeanings[std::size_t(number - 1)]
           + "; the installer reads six lines, each ended by CR LF: main title, subtitle, NFO file, DIZ file, "
             "new folder's name, archive";
}

} // namespace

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

// The installer reads six lines, each up to a carriage return (toolkit's
// TTextFile); a line feed alone does not end one, and a Ctrl-Z ends the
// text. Anything but six CR LF lines shows something else than what the
// release maker wrote, so the lines are checked as written.
std::optional<std::vector<std::string>> settingsLinesOf(const std::string &path, Report &report)
{
    const std::string text = contentsOf(path);
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (int number = 1; number <= SettingsLineCount; ++number) {
        const std::string where = lineOf(path, number);
        if (at == text.size()) {
            report.refuse(where, missingLineMessage(number));
            return std::nullopt;
        }
        const std::size_t end = text.find_first_of(std::string("\r\n") + CtrlZ, at);
        if (end == std::string::npos) {
            report.refuse(where, "does not end in CR LF: the file ends there");
            return std::nullopt;
        }
        if (text[end] == CtrlZ) {
            report.refuse(where, "holds a Ctrl-Z, where the installer stops reading");
            return std::nullopt;
        }
        if (text[end] == '\n') {
            if (text.find('\r') == std::string::npos)
                report.refuse(lineOf(path, 1), "lines end in LF only; the installer needs CR LF (it would read the "
                                               "whole file as the first line)");
            else
                report.refuse(where, "ends in LF only; the installer needs CR LF");
            return std::nullopt;
        }
        if (end + 1 == text.size() || text[end + 1] != '\n') {
            report.refuse(where, "ends in CR alone; the installer needs CR LF");
            return std::nullopt;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    if (at != text.size()) {
        report.refuse(lineOf(path, SettingsLineCount + 1),
                      "more than six lines; the installer reads only six and ignores the rest");
        return std::nullopt;
    }
    return lines;
}
