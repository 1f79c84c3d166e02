#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What a RAR volume's block headers say of it, read as the UnRAR library
// reads them.
//
// The library's classic interface keeps quiet about much of the damage it
// meets. It uses a header whose checksum fails as it stands, and in any
// volume but the last it forgets that it saw one as soon as the next volume
// opens; a file cut between two blocks ends the header loop as a whole
// archive would. Walking each volume's block chain tells these apart.
enum class VolumeState {
    Whole,
    // A header whose checksum fails or whose sizes cannot hold.
    HeaderBroken,
    // The file ends inside a block or, in the RAR 5 format, before the end
    // block that every whole volume ends with. RAR 1.5 to 4 could leave that
    // block out, so there a chain that ends exactly at the file's end is
    // whole, unless the volume is one of a set and another follows it.
    Cut,
    // No signature where one is looked for, or encrypted headers: the chain
    // cannot be walked and the library's word stands.
    LeftToLibrary,
};

// Whether another volume of the set follows the one checked.
enum class LaterVolume { Absent, Present };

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
