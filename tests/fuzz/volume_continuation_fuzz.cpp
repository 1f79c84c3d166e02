// continuesVolume() over two volumes cut from one input: it reads the
// headers of both files a disc set offers, whatever they hold, and must end.
//
// Input: a byte giving where the rest is split (as a share of 255), a byte
// giving the continued entry's name length, the name, then the bytes of the
// candidate volume followed by those of the volume before.

#include "extract/volume_check.h"
#include "tests/fuzz/memory_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {
constexpr std::size_t MaxInputBytes = 1 << 20;
constexpr std::size_t FramingBytes = 2;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < FramingBytes || size > MaxInputBytes)
        return 0;
    const unsigned splitShare = data[0];
    const std::size_t nameSize = std::min<std::size_t>(data[1], size - FramingBytes);
    const std::string continuedEntry(reinterpret_cast<const char *>(data + FramingBytes), nameSize);
    const std::uint8_t *volumes = data + FramingBytes + nameSize;
    const std::size_t volumeBytes = size - FramingBytes - nameSize;
    const std::size_t split = volumeBytes * splitShare / 255;

    const MemoryFile candidate(volumes, split);
    const MemoryFile previous(volumes + split, volumeBytes - split);
    continuesVolume(candidate.path(), previous.path(), continuedEntry);
    return 0;
}
