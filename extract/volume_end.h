#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Whether a volume is the last of its set, as its end block says. rar writes
// the end block last, so it is read from the volume's tail alone: one read,
// where walking the block chain to it would seek through the whole volume,
// which a disc pays for by the seek.
enum class SetEnd {
    LastVolume,  // an end block that says no volume follows: a lone archive too
    MoreVolumes, // an end block that says another volume follows
    CannotTell,  // no whole end block among the tail's bytes
};

SetEnd setEndOf(const std::string &volumePath);

namespace volume_reading {
// The same for a volume's last bytes (at most TailBytes of them): rar fills
// a volume up to the size asked for with zeros after its end block.
inline constexpr std::size_t TailBytes = 64 << 10;
SetEnd setEndOfTail(std::string_view tail);
} // namespace volume_reading
