#include "extract/volume_search.h"

#include "base/fs.h"
#include "base/letter_case.h"
#include "base/paths.h"
#include "extract/rar_unit.h"
#include "extract/volume_check.h"

#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool ownedByUserOrRoot(const struct stat &info)
{
    return info.st_uid == ::geteuid() || info.st_uid == 0;
}

// Another user could put a file into this folder, or replace one: it is
// owned by someone else, writable by others, or writable by a group that is
// not the user's own.
bool othersMayWrite(const struct stat &folder)
{
    if (!ownedByUserOrRoot(folder) || (folder.st_mode & S_IWOTH))
        return true;
    const bool usersOwnGroup = folder.st_uid == ::geteuid() && folder.st_gid == ::getegid();
    return (folder.st_mode & S_IWGRP) && !usersOwnGroup;
}

// Nobody else can change what the walk finds in this folder under the name
// it goes on with, provided the user or root owns that entry, as the walk
// requires of every entry. In a sticky folder such as /tmp others may add
// entries, but only an entry's owner and the folder's may rename or remove
// it; so the folder's owner must be the user or root too.
bool keepsUsersEntries(const struct stat &folder)
{
    return !othersMayWrite(folder) || ((folder.st_mode & S_ISVTX) && ownedByUserOrRoot(folder));
}

bool isVolumeKindSearched(const MountRecord &volume)
{
    const VolumeKind kind = volumeKindOf(volume);
    return kind == VolumeKind::Removable || kind == VolumeKind::CD || kind == VolumeKind::Fixed;
}

// The candidate at `relative` on the medium, its name in whatever letter case
// the medium holds it in, when the library may open it in place of the name
// it asked for.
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

bool isUsersOwnFile(const std::string &mountPoint, const std::string &relativePath)
{
    const std::vector<std::string> components = pathComponents(relativePath);
    if (components.empty())
        return false;
    auto folder = std::make_unique<Descriptor>(::open(mountPoint.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat info;
    if (!folder->statInto(info) || !keepsUsersEntries(info))
        return false;
    for (std::size_t i = 0; i + 1 < components.size(); ++i) {
        if (components[i] == "..")
            return false;
        auto next = std::make_unique<Descriptor>(
            ::openat(folder->get(), components[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next->statInto(info) || !keepsUsersEntries(info))
            return false;
        folder = std::move(next);
    }
    // O_PATH opens nothing: a FIFO does not block, a device is not touched.
    const std::string &name = components.back();
    const Descriptor file(::openat(folder->get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!file.statInto(info) || !S_ISREG(info.st_mode) || !ownedByUserOrRoot(info))
        return false;
    // Readable: a file that cannot be opened would only bring the library back asking.
    const Descriptor readable(::openat(folder->get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return readable.get() >= 0;
}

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
