#include "release/install_ini_check.h"

#include "base/io_error.h"

#include <fstream>

namespace {

std::string missingLineMessage(int number)
{
    return "line " + std::to_string(number) + " is missing: " + SettingsLineMeanings[std::size_t(number - 1)]
           + "; the installer reads six lines, each ended by CR LF: main title, subtitle, NFO file, DIZ file, "
             "new folder's name, archive";
}

// Why a line read as the installer reads it is not the line the release
// maker meant; empty when it is. A line feed inside a line is one the
// installer does not take for a line's end.
std::string faultOf(const SettingsLine &line, int number)
{
    if (line.end == LineEnd::NoLine)
        return missingLineMessage(number);
    if (line.text.find('\n') != std::string::npos)
        return number == 1 && line.end != LineEnd::CrLf && line.end != LineEnd::Cr
                   ? "lines end in LF only; the installer needs CR LF (it would read the whole file as the first line)"
                   : "ends in LF only; the installer needs CR LF";
    switch (line.end) {
    case LineEnd::CrLf: return {};
    case LineEnd::Cr: return "ends in CR alone; the installer needs CR LF";
    case LineEnd::CtrlZ: return "holds a Ctrl-Z, where the installer stops reading";
    case LineEnd::FileEnd: return "does not end in CR LF: the file ends there";
    case LineEnd::NoLine: break;
    }
    return missingLineMessage(number);
}

std::optional<SettingsText> settingsTextOf(const std::string &path, Report &report)
{
    try {
        return readSettingsText(path);
    } catch (const EInOutError &error) {
        report.refuse(path, std::string("cannot be read: ") + error.what());
        return std::nullopt;
    }
}

// A Windows editor's "Unicode" is UTF-16: two bytes a character, after a
// byte-order mark or not. Read a byte at a time, its first line holds NULs and
// seems to end in CR alone, which would send the release maker looking for
// the wrong fault. An install.ini in a single-byte text starts with neither a
// mark nor a NUL beside its first character. Empty when the file is none.
std::string utf16FormOf(const std::string &path)
{
    char start[2] = {};
    std::ifstream file(path, std::ios::binary);
    if (!file.read(start, sizeof start))
        return {};
    const auto first = static_cast<unsigned char>(start[0]);
    const auto second = static_cast<unsigned char>(start[1]);
    if (first == 0xFF && second == 0xFE)
        return "UTF-16 little-endian, with a byte-order mark";
    if (first == 0xFE && second == 0xFF)
        return "UTF-16 big-endian, with a byte-order mark";
    if (first != 0 && second == 0)
        return "UTF-16 little-endian";
    if (first == 0 && second != 0)
        return "UTF-16 big-endian";
    return {};
}

} // namespace

// Anything but six CR LF lines shows the user something else than what the
// release maker wrote, so each line is judged as the installer reads it.
std::optional<std::vector<std::string>> settingsLinesOf(const std::string &path, Report &report)
{
    const std::optional<SettingsText> text = settingsTextOf(path, report);
    if (!text)
        return std::nullopt;
    if (const std::string utf16 = utf16FormOf(path); !utf16.empty()) {
        report.refuse(path, "is saved as " + utf16
                                + " (\"Unicode\" in Windows editors); the installer reads one byte a character: "
                                  "save it as UTF-8 without a byte-order mark, or as ANSI (Windows-1252)");
        return std::nullopt;
    }
    std::vector<std::string> lines;
    for (int number = 1; number <= SettingsLineCount; ++number) {
        const SettingsLine &line = text->lines[std::size_t(number - 1)];
        const std::string fault = faultOf(line, number);
        if (!fault.empty()) {
            report.refuse(lineOf(path, number), fault);
            return std::nullopt;
        }
        lines.push_back(line.text);
    }
    if (text->moreFollows) {
        report.refuse(lineOf(path, SettingsLineCount + 1),
                      "more than six lines; the installer reads only six and ignores the rest");
        return std::nullopt;
    }
    return lines;
}
