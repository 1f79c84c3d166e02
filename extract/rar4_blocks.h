#pragma once

#include "extract/volume_file.h"
#include "extract/volume_start.h"
#include "extract/volume_state.h"

#include <optional>

// The RAR 1.5 to 4 block walk. `at` is where the first block after the
// signature starts.
namespace volume_reading {

// What the volume's block chain says of it; `later` tells whether another
// volume of its set follows it.
VolumeState walkRar4(VolumeFile &volume, Offset at, LaterVolume later);

struct Rar4Start {
    bool newNumbering = false;
    std::optional<FirstEntry> firstEntry;
};

// How the set names its volumes, by the main header, and its first entry.
Rar4Start rar4StartOf(VolumeFile &volume, Offset at);

} // namespace volume_reading
