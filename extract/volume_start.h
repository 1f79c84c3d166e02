#pragma once

#include "extract/volume_file.h"

#include <optional>
#include <string>

namespace volume_reading {

struct FirstEntry {
    std::string name; // with "/" between folders
    bool continued = false;
};

// What a volume's headers say of its place in a set: its number (RAR 5
// only; 0 for the first volume) and its first entry.
struct VolumeStart {
    bool isRar = false; // a RAR signature at its start
    std::optional<Offset> number;
    std::optional<FirstEntry> firstEntry;
    // RAR 5 always numbers its volumes name.partN.rar; RAR 1.5 to 4 only
    // when its main header says so, name.rar, name.r00 ... otherwise.
    bool newNumbering = true;
};

} // namespace volume_reading
