// The drive list's reading of the mount table (base/volumes.h
// mountTableAt) over any bytes in its place, and what the lists make of
// each record: the kind, the line, whether it is offered, a path's volume.

#include "base/volumes.h"
#include "tests/fuzz/memory_file.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

constexpr std::size_t MaxInputBytes = 1 << 20;

[[noreturn]] void fault(const std::string &what)
{
    std::fprintf(stderr, "mount table reader: %s\n", what.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > MaxInputBytes)
        return 0;
    const MemoryFile table(data, size);
    const std::vector<MountRecord> volumes = mountTableAt(table.path(), {{"/dev/root", "System"}});

    std::set<std::string> mountPoints;
    for (const MountRecord &volume : volumes) {
        if (!mountPoints.insert(volume.mountPoint).second)
            fault("two records for the mount point " + volume.mountPoint);
        if (volume.label != (volume.device == "/dev/root" ? "System" : ""))
            fault("a label that is not its device's: " + volume.label);
        volumeKindOf(volume);
        if (volumeLineOf(volume).find(volume.mountPoint) != 0)
            fault("a drive list line that does not start with its mount point");
        isOfferedVolume(volume);
        if (volumeOf(volume.mountPoint, volumes) != volume.mountPoint && volume.mountPoint.starts_with('/'))
            fault("a mount point that is not its own volume: " + volume.mountPoint);
    }
    return 0;
}
