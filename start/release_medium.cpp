#include "start/release_medium.h"

#include "base/fs.h"
#include "base/letter_case.h"
#include "extract/volume_check.h"
#include "extract/volume_end.h"
#include "extract/volume_names.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

// A set longer than this is not walked to its end: it may ask.
constexpr int MostVolumesWalked = 10000;

bool sameFileSystem(const struct stat &a, const char *path)
{
    struct stat other;
    return path && *path && ::stat(path, &other) == 0 && other.st_dev == a.st_dev;
}

// The volume after `volume` beside it, by the names the library tries.
std::string nextVolumeBeside(const std::string &volume, bool numberedByPart)
{
    const NextVolumeNames names = nextVolumeNames(volume, numberedByPart);
    for (const std::string &name : {names.primary, names.alternative}) {
        const std::string stored = pathAsStored(name);
        if (!stored.empty() && isRegularFile(stored))
            return stored;
    }
    return {};
}

} // namespace

bool isOnChangeableMedium(const std::string &path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return false;
    return !sameFileSystem(info, "/") && !sameFileSystem(info, std::getenv("HOME"));
}

// The volumes beside the first are found by their names alone, and only the
// last of them is read: from a disc each read costs a seek.
bool setMayAskForVolume(const std::string &firstVolumeAsWritten)
{
    const std::string firstVolume = pathAsStored(firstVolumeAsWritten);
    // Only a regular file is read: opening a FIFO would block the start.
    if (!isRegularFile(firstVolume))
        return false;
    const bool numberedByPart = numbersVolumesByPart(firstVolume);
    std::string lastBeside = firstVolume;
    for (int walked = 0; walked < MostVolumesWalked; ++walked) {
        const std::string next = nextVolumeBeside(lastBeside, numberedByPart);
        if (next.empty())
            return setEndOf(lastBeside) != SetEnd::LastVolume;
        lastBeside = next;
    }
    return true;
}
