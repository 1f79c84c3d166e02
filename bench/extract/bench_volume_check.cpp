// What checking a volume's block headers costs, against the UnRAR library
// listing the same volume (its own walk over the same headers, every entry
// skipped). Prints the medians of 21 rounds for each volume given:
//   bench_volume_check VOLUME...
#include "bench/extract/median_time.h"
#include "extract/rar_unit.h"
#include "extract/volume_check.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The library's listing: open, then every header read and its entry skipped.
int libraryListing(const std::string &path)
{
    const RarUnit::OpenedArchive archive = RarUnit::RAROpenArchiveToList(path);
    if (!archive.handle)
        return -1;
    int entries = 0;
    RarUnit::EntryHeader header;
    while (RarUnit::RARReadHeader(archive.handle.get(), header) == RarUnit::Success
           && RarUnit::RARProcessFile(archive.handle.get(), RarUnit::EntryAction::Skip) == RarUnit::Success)
        ++entries;
    return entries;
}

const char *nameOf(VolumeState state)
{
    switch (state) {
    case VolumeState::Whole: return "whole";
    case VolumeState::HeaderBroken: return "header broken";
    case VolumeState::Cut: return "cut";
    case VolumeState::LeftToLibrary: return "left to the library";
    }
    return "?";
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_volume_check VOLUME...\n");
        return 2;
    }
    std::printf("%-40s %8s %12s %12s %8s\n", "volume", "entries", "check (ms)", "library (ms)", "ratio");
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        VolumeState state = VolumeState::Whole;
        int entries = 0;
        const double check = medianNanoseconds(21, [&] { state = checkVolume(path); }) / 1e6;
        const double listing = medianNanoseconds(21, [&] { entries = libraryListing(path); }) / 1e6;
        const std::string name = path.substr(path.rfind('/') + 1);
        std::printf("%-40s %8d %12.2f %12.2f %8.3f   (%s)\n", name.c_str(), entries, check, listing, check / listing,
                    nameOf(state));
    }
    return 0;
}
