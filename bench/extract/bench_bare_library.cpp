// The floor for the extraction benchmarks: a bare loop over the UnRAR
// library's classic interface, making the same calls as the installer's run
// (open for extraction, read each header, extract it under its stored name)
// under the same UTF-8 character type, with callbacks that do nothing.
// Prints the loop's wall and processor seconds, the process's peak memory in
// KiB and the number of entries:
//   bench_bare_library ARCHIVE DESTINATION
#ifndef _UNIX
#define _UNIX // the header does not compile on Linux without it
#endif
#include <unrar/dll.hpp>

#include "bench/extract/run_clock.h"

#include <clocale>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A missing volume stops the loop; everything else goes on.
int CALLBACK goOn(UINT message, LPARAM, LPARAM, LPARAM mode)
{
    const bool volumeMessage = message == UCM_CHANGEVOLUME || message == UCM_CHANGEVOLUMEW;
    return volumeMessage && mode == RAR_VOL_ASK ? -1 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_bare_library ARCHIVE DESTINATION\n");
        return 2;
    }
    // The installer's character type: the library turns every name into it.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const std::string archivePath = argv[1];
    if (::chdir(argv[2]) != 0)
        return 1;

    const double wallStart = secondsOf(CLOCK_MONOTONIC);
    const double processorStart = secondsOf(CLOCK_PROCESS_CPUTIME_ID);
    RAROpenArchiveData open{};
    open.ArcName = const_cast<char *>(archivePath.c_str());
    open.OpenMode = RAR_OM_EXTRACT;
    HANDLE archive = RAROpenArchive(&open);
    if (!archive)
        return 1;
    RARSetCallback(archive, goOn, 0);
    long entries = 0;
    int result = ERAR_SUCCESS;
    RARHeaderDataEx header{};
    while ((result = RARReadHeaderEx(archive, &header)) == ERAR_SUCCESS) {
        result = RARProcessFile(archive, RAR_EXTRACT, nullptr, nullptr);
        if (result != ERAR_SUCCESS)
            break;
        ++entries;
    }
    RARCloseArchive(archive);
    const double wall = secondsOf(CLOCK_MONOTONIC) - wallStart;
    const double processor = secondsOf(CLOCK_PROCESS_CPUTIME_ID) - processorStart;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %.3f %ld %ld\n", wall, processor, usage.ru_maxrss, entries);
    return result == ERAR_END_ARCHIVE ? 0 : 1;
}
