// release_check's reading of install.ini (release/install_ini_check.h) over
// any bytes: it lets a file through only as six lines each ended by CR LF,
// and says why when it does not.

#include "release/install_ini_check.h"
#include "tests/fuzz/memory_file.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t MaxInputBytes = 1 << 20;

[[noreturn]] void fault(const std::string &what)
{
    std::fprintf(stderr, "release_check's settings reader: %s\n", what.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > MaxInputBytes)
        return 0;
    const MemoryFile file(data, size);
    std::ostringstream refusals;
    Report report(refusals);
    const auto lines = settingsLinesOf(file.path(), report);

    if (!lines) {
        // One refusal, naming the file and a line of it.
        const std::string said = refusals.str();
        if (!report.refused() || !said.starts_with(file.path() + ':') || said.find('\n') != said.size() - 1)
            fault("a file turned away without one refusal naming it: " + said);
        return 0;
    }
    if (report.refused())
        fault("lines given back with a refusal: " + refusals.str());
    if (lines->size() != SettingsLineCount)
        fault("lines given back that are not six");
    std::string rebuilt;
    for (const std::string &line : *lines)
        rebuilt += line + "\r\n";
    if (rebuilt != std::string(reinterpret_cast<const char *>(data), size))
        fault("the six lines ended by CR LF are not the file");
    return 0;
}
