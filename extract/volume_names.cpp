#include "extract/volume_names.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == y; });
}

std::size_t fileNameStart(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// The extension starts at the file name's last dot. A name without one, with
// a bare dot, or of a self-extracting volume (.exe, .sfx) goes on as .rar.
std::size_t withRarExtension(std::string &name)
{
    const std::size_t start = fileNameStart(name);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot < start) {
        name += ".rar";
        return name.size() - 4;
    }
    const std::string_view extension = std::string_view(name).substr(dot);
    if (extension.size() == 1 || sameIgnoringCase(extension, ".exe") || sameIgnoringCase(extension, ".sfx"))
        name.replace(dot, std::string::npos, ".rar");
    return dot;
}

// The digit to count up in name.part7.rar or name.part07of10.rar: the last
// digit before the extension, or the first number after the name's first dot
// where a name holds two.
std::size_t volumeNumberAt(const std::string &name)
{
    const std::size_t start = fileNameStart(name);
    if (start == name.size())
        return start;
    std::size_t last = name.size() - 1;
    while (!isDigit(name[last]) && last > start)
        --last;
    std::size_t scan = last;
    while (isDigit(name[scan]) && scan > start)
        --scan;
    for (; scan > start && name[scan] != '.'; --scan) {
        if (isDigit(name[scan])) {
            const std::size_t firstDot = name.find('.', start);
            if (firstDot != std::string::npos && firstDot < scan)
                last = scan;
            break;
        }
    }
    return last;
}

// Counts up the number ending at `at`; part9 becomes part10. A name with no
// digit there has that character counted up all the same, as the library
// does, so that looking for the next name never stands still.
void countUpByPart(std::string &name, std::size_t at)
{
    for (;;) {
        if (++name[at] != '9' + 1)
            return;
        name[at] = '0';
        if (at == 0 || !isDigit(name[at - 1])) {
            name.insert(at, 1, '1');
            return;
        }
        --at;
    }
}

// name.rar -> name.r00 -> name.r01 ... name.r99 -> name.s00; name.001 -> name.002.
void countUpOldStyle(std::string &name, std::size_t dot)
{
    if (name.size() < dot + 4 || !isDigit(name[dot + 2]) || !isDigit(name[dot + 3])) {
        name.replace(dot + 2, std::string::npos, "00");
        return;
    }
    for (std::size_t at = name.size() - 1;; --at) {
        if (++name[at] != '9' + 1)
            return;
        if (at == 0 || name[at - 1] == '.') {
            name[at] = 'a';
            return;
        }
        name[at] = '0';
    }
}

std::string nextName(const std::string &volumePath, bool numberedByPart)
{
    std::string name = volumePath;
    const std::size_t dot = withRarExtension(name);
    if (numberedByPart)
        countUpByPart(name, volumeNumberAt(name));
    else
        countUpOldStyle(name, dot);
    return name;
}

} // namespace

NextVolumeNames nextVolumeNames(const std::string &volumePath, bool numberedByPart)
{
    return {nextName(volumePath, numberedByPart), nextName(volumePath, false)};
}
