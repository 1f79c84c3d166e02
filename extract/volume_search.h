#pragma once

#include "base/volumes.h"
#include "extract/volume_check.h"

#include <optional>
#include <string>
#include <vector>

// A desktop mounts each disc or stick of a set under its own label, so the
// next volume of an archive is often not where the library looks for it (the
// folder of the volume before it) but at the same place on another medium.

// A volume's path inside the medium that holds it: relative to the mount
// point of that medium among `volumes`.
std::string pathInsideMedium(const std::string &volumePath, const std::vector<MountRecord> &volumes);

// Where that volume is now, taken without asking only from a place the user
// controls (isUsersOwnFile, base/users_own_file.h): the folder of the
// archive's first volume, then `insidePath` on each removable, optical or
// fixed medium among `volumes`, then its file name at the top of each. A RAM
// disk such as /tmp and a network share are never searched. The file's name
// may be in any letter case (pathAsStored), its folders' as written. The
// first that passes, that follows the volume `before` it where that is given,
// and whose path fits the library's name buffer; none when none does.
std::optional<std::string> findVolumeFile(const std::string &insidePath, const std::vector<MountRecord> &volumes,
                                          const std::string &firstVolumeFolder = {},
                                          const std::optional<VolumeBefore> &before = {});
