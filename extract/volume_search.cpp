#include "extract/volume_search.h"

#include "base/letter_case.h"
#include "base/paths.h"
#include "base/users_own_file.h"
#include "extract/rar_unit.h"
#include "extract/volume_check.h"

#include <filesystem>
#include <string_view>

namespace {

bool isVolumeKindSearched(const MountRecord &volume)
{
    const VolumeKind kind = volumeKindOf(volume);
    return kind == VolumeKind::Removable || kind == VolumeKind::CD || kind == VolumeKind::Fixed;
}

// The candidate at `relative` on the medium, its name in whatever letter case
// the medium holds it in, when the library may open it in place of the name
// it asked for. One the user cannot read would only bring the library back
// asking.
std::optional<std::string> acceptableVolume(const std::string &mountPoint, const std::string &relative,
                                            const std::optional<VolumeBefore> &before)
{
    const std::string path = pathAsStored(joinPath(mountPoint, relative));
    const std::string askedName = fileNameOf(relative);
    const std::string storedRelative = relative.substr(0, relative.size() - askedName.size()) + fileNameOf(path);
    if (!RarUnit::FitsVolumeName(path) || !isUsersOwnFile(mountPoint, storedRelative))
        return std::nullopt;
    // A disc of another set, or another part of this one, has another number
    // or goes on with another entry.
    if (before && continuationOf(path, *before) != Continuation::Follows)
        return std::nullopt;
    return path;
}

} // namespace

std::string pathInsideMedium(const std::string &volumePath, const std::vector<MountRecord> &volumes)
{
    const std::string path = std::filesystem::path(volumePath).lexically_normal().string();
    const std::string mountPoint = volumeOf(path, volumes);
    std::string_view inside = path;
    if (inside.starts_with(mountPoint))
        inside.remove_prefix(mountPoint.size());
    while (inside.starts_with('/'))
        inside.remove_prefix(1);
    return std::string(inside);
}

std::optional<std::string> findVolumeFile(const std::string &insidePath, const std::vector<MountRecord> &volumes,
                                          const std::string &firstVolumeFolder, const std::optional<VolumeBefore> &before)
{
    const std::string fileName = fileNameOf(insidePath);
    if (!firstVolumeFolder.empty()) {
        const std::string mountPoint = volumeOf(firstVolumeFolder, volumes);
        const std::string inside = pathInsideMedium(firstVolumeFolder, volumes);
        if (std::optional<std::string> found = acceptableVolume(mountPoint, joinPath(inside, fileName), before))
            return found;
    }
    const std::vector<std::string> places =
        fileName == insidePath ? std::vector{insidePath} : std::vector{insidePath, fileName};
    for (const std::string &relative : places)
        for (const MountRecord &volume : volumes)
            if (isVolumeKindSearched(volume))
                if (std::optional<std::string> found = acceptableVolume(volume.mountPoint, relative, before))
                    return found;
    return std::nullopt;
}
