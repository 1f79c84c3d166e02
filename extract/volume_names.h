#pragma once

#include <string>

// The names the UnRAR library gives the volume after `volumePath`, in the
// order it tries them. It opens the next volume by name before it ever asks
// for it; the run asks it to open only what it has checked, so it must know
// those names itself.
struct NextVolumeNames {
    // By the set's own scheme (numbersVolumesByPart): the name the library
    // asks the user for when neither is there.
    std::string primary;
    // By the old scheme, for volumes of a numbered set renamed to it; the
    // library tries it once after the primary name.
    std::string alternative;
};

NextVolumeNames nextVolumeNames(const std::string &volumePath, bool numberedByPart);
