#pragma once

// What a RAR volume's block headers say of it, read as the UnRAR library
// reads them: the verdict of the walk (volume_check.h) and of each format's
// block chain (rar5_blocks.h, rar4_blocks.h), which the walk calls.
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
