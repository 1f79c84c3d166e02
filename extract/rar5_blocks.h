#pragma once

#include "extract/volume_file.h"
#include "extract/volume_start.h"
#include "extract/volume_state.h"

// The RAR 5 block walk. `at` is where the first block after the signature
// starts.
namespace volume_reading {

// What the volume's block chain says of it, read through rar's quick-open
// copies where the library reads them.
VolumeState walkRar5(VolumeFile &volume, Offset at);
// Its number in the set and its first entry (VolumeStart::isRar left false).
VolumeStart rar5StartOf(VolumeFile &volume, Offset at);
// Whether a stored archive comment fails its checksum.
bool rar5CommentIsBroken(VolumeFile &volume, Offset at);

} // namespace volume_reading
