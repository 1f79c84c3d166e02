#pragma once

#include "extract/volume_state.h"

#include <cstdint>
#include <optional>
#include <string>

// The walk of a volume's block headers (volume_state.h says why), and what
// they tell of the volume's place in its set.

// Reads only block headers, seeking over the data; never decompresses.
// Where a RAR 5 volume holds rar's quick-open copy of its headers, a header
// is read from that copy wherever the library reads it from there, so damage
// the copy hides from the library is hidden here too.
VolumeState checkVolume(const std::string &volumePath, LaterVolume later = LaterVolume::Absent);

// Whether the archive comment at the start of a volume is damaged: rar stores
// a RAR 5 comment as it is, with its checksum, and the library drops a
// damaged one without a word. False where there is none or it cannot be told.
bool commentIsBroken(const std::string &volumePath);

// Whether the volume's set names its volumes name.part1.rar, name.part2.rar
// (RAR 5, and RAR 3 and 4 when their main header says so) rather than
// name.rar, name.r00, name.r01.
bool numbersVolumesByPart(const std::string &volumePath);

// Whether a volume can follow the volume before it. It must be a RAR volume;
// a RAR 5 volume carries its number in the set: it must be the next one.
// When the volume before ended inside an entry, `continuedEntry` names it,
// and the candidate's first file header must name that entry and be marked
// as continued. Names are compared as the library gives them, with "/"
// between folders. RAR 4 volumes carry no number: only the entry tells.
// Where the headers that tell are damaged, it cannot be told.
enum class Continuation { Follows, DoesNotFollow, CannotTell };
Continuation continuationOf(const std::string &candidatePath, const std::string &previousPath,
                            const std::string &continuedEntry);

// What judging a volume needs of the volume before it: read while that one
// can still be read, so that it may be let go, and its medium taken out,
// before the next is looked for.
struct VolumeBefore {
    std::optional<std::uint64_t> number; // in the set, RAR 5 only
    std::string continuedEntry;
};
VolumeBefore volumeBefore(const std::string &previousPath, const std::string &continuedEntry);
Continuation continuationOf(const std::string &candidatePath, const VolumeBefore &before);
// Only where the headers say so.
bool continuesVolume(const std::string &candidatePath, const std::string &previousPath,
                     const std::string &continuedEntry);
