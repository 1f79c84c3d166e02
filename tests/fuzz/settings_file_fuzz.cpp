// The installer's reading of install.ini (base/settings_file.h) over any
// bytes, checked against the classic line rules it follows and against
// release_check's reading (release/install_ini_check.h): a file that check
// lets ship must show the installer the very lines it checked.

#include "base/settings_file.h"
#include "release/install_ini_check.h"
#include "tests/fuzz/memory_file.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Inputs over 1 MiB are not tested.
constexpr std::size_t MaxInputBytes = 1 << 20;
constexpr char CtrlZ = 26;

[[noreturn]] void fault(const std::string &what)
{
    std::fprintf(stderr, "settings reader: %s\n", what.c_str());
    std::abort();
}

// Lists the six fields in their order in the file, so index i lines up with release_check's line i
// + 1.
std::array<std::string, SettingsLineCount> linesOf(const SettingsLines &settings)
{
    return {settings.title,           settings.subtitle,      settings.informationFile,
            settings.descriptionFile, settings.newFolderName, settings.archiveName};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > MaxInputBytes)
        return 0;
    const MemoryFile file(data, size);
    const auto lines = linesOf(readSettingsFile(file.path()));

    std::size_t bytesShown = 0;
    for (const std::string &line : lines) {
        if (line.find_first_of(std::string("\r") + CtrlZ) != std::string::npos)
            fault("a line holds a carriage return or a Ctrl-Z, which end a line");
        bytesShown += line.size();
    }
    // Lines are taken from the file's bytes, never added to, so together they hold at most its
    // size.
    if (bytesShown > size)
        fault("the lines hold more bytes than the file");

    std::ostringstream refusals;
    Report report(refusals);
    const auto checked = settingsLinesOf(file.path(), report);
    if (checked.has_value() == report.refused())
        fault("release_check's reading gave lines and a refusal, or neither");
    // A file release_check refuses has no lines to compare with the installer's.
    if (!checked)
        return 0;
    if (checked->size() != lines.size())
        fault("release_check let through a file that is not six lines");
    for (std::size_t i = 0; i < lines.size(); ++i)
        if ((*checked)[i] != lines[i])
            fault("line " + std::to_string(i + 1) + " as release_check checked it differs from the installer's");
    return 0;
}
