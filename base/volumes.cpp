/*
 * Builds the list of mounted volumes and answers questions about them. The system source reads the
 * kernel's mount table through the mntent calls, takes labels from Qt by device, and reads each
 * block device's removable flag from sysfs. Later calls see only MountRecord values: volumeKindOf
 * picks a kind from the file system type, then the removable flag, then the mount point.
 * offeredVolumes goes through the replaceable volumeSource, filters with isOfferedVolume and
 * sorts. volumeOf matches a path against any list of records.
 */
#include "base/volumes.h"

#include <QFile>
#include <QStorageInfo>
#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <mntent.h>
#include <string_view>
#include <sys/stat.h>

namespace {

// Matches whole components only: "/mnt" matches "/mnt" and "/mnt/usb" but not "/mntx".
bool startsWithComponent(std::string_view path, std::string_view folder)
{
    // The general rule would want a '/' after the folder, so "/home" would fail against "/"; every
    // absolute path lies under the root.
    if (folder == "/")
        return path.starts_with('/');
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool isNetworkFileSystem(std::string_view type)
{
    // Exact matches only: a type such as "fuse.rclone" that is not listed falls through to the
    // later checks.
    constexpr std::array<std::string_view, 14> network{"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs",
                                                       "9p", "ceph", "glusterfs", "fuse.sshfs", "sshfs",
                                                       "fuse.davfs", "davfs"};
    return std::find(network.begin(), network.end(), type) != network.end();
}

// /sys/block/<disk>/removable, for a partition's parent disk too.
bool blockDeviceIsRemovable(const std::string &device)
{
    // Sources such as "proc", "tmpfs" or "server:/share" have no sysfs entry and count as not
    // removable.
    if (!device.starts_with("/dev/"))
        return false;
    std::string name = device.substr(5);
    // The second try reads the parent disk: "/dev/sdb1" finds no "/sys/block/sdb1", is cut to
    // "sdb" and read again; "mmcblk0p1" becomes "mmcblk0p", then "mmcblk0".
    for (int tries = 0; tries < 2; ++tries) {
        QFile flag(QString::fromStdString("/sys/block/" + name + "/removable"));
        // The flag file holds "1" or "0" and a newline, which trimmed() removes.
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
        // sdb1 -> sdb, mmcblk0p1 -> mmcblk0
        while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
            name.pop_back();
        if (!name.empty() && name.back() == 'p' && name.starts_with("mmcblk"))
            name.pop_back();
    }
    return false;
}

} // namespace

std::vector<MountRecord> mountTableAt(const std::string &tablePath,
                                      const std::map<std::string, std::string> &labelsByDevice)
{
    std::vector<MountRecord> volumes;
    // A table that cannot be opened gives an empty list, the same as an empty table.
    FILE *table = ::setmntent(tablePath.c_str(), "r");
    if (!table)
        return volumes;
    while (const mntent *entry = ::getmntent(table)) {
        // Containers bind-mount single files (/etc/hosts and the like): only a
        // folder can be opened as a volume.
        struct stat info;
        // A mount point that cannot be stat'ed is left out, as well as one that is not a folder.
        if (::stat(entry->mnt_dir, &info) != 0 || !S_ISDIR(info.st_mode))
            continue;
        MountRecord volume{entry->mnt_dir, entry->mnt_type, entry->mnt_fsname, {}, false};
        if (const auto label = labelsByDevice.find(volume.device); label != labelsByDevice.end())
            volume.label = label->second;
        volume.removableDevice = blockDeviceIsRemovable(volume.device);
        // A later mount on the same folder hides the earlier one.
        std::erase_if(volumes, [&](const MountRecord &known) { return known.mountPoint == volume.mountPoint; });
        volumes.push_back(volume);
    }
    ::endmntent(table);
    return volumes;
}

std::vector<MountRecord> systemVolumes()
{
    // Labels by device, as Qt finds them.
    std::map<std::string, std::string> labels;
    // std::map keeps one label per device: where several mounts share a device, the last one Qt
    // lists wins.
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes())
        labels[storage.device().toStdString()] = storage.name().toStdString();

    // The mount table itself, not Qt's reading of it: mount points are bytes,
    // and Qt turns those that are not UTF-8 into other names.
    return mountTableAt("/proc/self/mounts", labels);
}

std::function<std::vector<MountRecord>()> volumeSource = systemVolumes;

VolumeKind volumeKindOf(const MountRecord &volume)
{
    const std::string_view type = volume.fileSystem;
    // The order of the checks decides: an NFS share under /mnt is Network, and a tmpfs under
    // /media is Ram, not Removable.
    if (isNetworkFileSystem(type))
        return VolumeKind::Network;
    if (type == "iso9660" || type == "udf")
        return VolumeKind::CD;
    if (type == "tmpfs" || type == "ramfs")
        return VolumeKind::Ram;
    const std::string &mount = volume.mountPoint;
    // Either the disk's own flag or the usual media folders make a volume removable; a USB disk
    // mounted at /data with its flag at 0 stays Fixed.
    if (volume.removableDevice || startsWithComponent(mount, "/media") || startsWithComponent(mount, "/run/media")
        || startsWithComponent(mount, "/mnt"))
        return VolumeKind::Removable;
    return VolumeKind::Fixed;
}

std::string volumeLineOf(const MountRecord &volume)
{
    switch (volumeKindOf(volume)) {
    case VolumeKind::Network:
        return volume.mountPoint + "  " + volume.device;
    case VolumeKind::Removable:
        return volume.mountPoint;
    default:
        // Fixed, CD and RAM volumes: "/home" labelled "data" gives "/home  [data]".
        return volume.label.empty() ? volume.mountPoint : volume.mountPoint + "  [" + volume.label + "]";
    }
}

bool isOfferedVolume(const MountRecord &volume)
{
    const std::string &mount = volume.mountPoint;
    // Empty or relative mount points are never offered.
    if (mount.empty() || mount.front() != '/')
        return false;
    // Whole components again: "/dev/shm" is left out, "/devices" is not.
    for (const char *system : {"/proc", "/sys", "/dev", "/snap", "/boot/efi"})
        if (startsWithComponent(mount, system))
            return false;
    // Everything under /run is left out except /run/media and the folders below it.
    if (startsWithComponent(mount, "/run") && !startsWithComponent(mount, "/run/media"))
        return false;
    // Snap images and container layers are read-only system mounts; the root stays whatever it is.
    return mount == "/" || (volume.fileSystem != "squashfs" && volume.fileSystem != "overlay");
}

std::string volumeOf(const std::string &path, const std::vector<MountRecord> &volumes)
{
    // With "/", "/home" and "/home/me/usb" listed, "/home/me/usb/x" gives "/home/me/usb". If no
    // mount point matches, the result is "/" whether or not the root is in the list.
    std::string best;
    for (const MountRecord &volume : volumes)
        if (startsWithComponent(path, volume.mountPoint) && volume.mountPoint.size() > best.size())
            best = volume.mountPoint;
    return best.empty() ? "/" : best;
}

std::vector<MountRecord> offeredVolumes()
{
    std::vector<MountRecord> volumes;
    // Each call asks the source again, so with the system source the mount table is read anew
    // every time.
    for (const MountRecord &volume : volumeSource())
        if (isOfferedVolume(volume))
            volumes.push_back(volume);
    // A plain byte comparison: "/" comes first, and "/mnt-x" sorts before "/mnt/a" because '-' is
    // below '/'.
    std::sort(volumes.begin(), volumes.end(),
              [](const MountRecord &a, const MountRecord &b) { return a.mountPoint < b.mountPoint; });
    return volumes;
}
