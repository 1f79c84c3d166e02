#include "base/users_own_file.h"

#include "base/fs.h"
#include "base/paths.h"

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

} // namespace

bool isUsersOwnFile(const std::string &top, const std::string &relativePath)
{
    const std::vector<std::string> components = pathComponents(relativePath);
    if (components.empty())
        return false;
    auto folder = std::make_unique<Descriptor>(::open(top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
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
    // Readable: a file that cannot be opened is no use to whoever looks for it.
    const Descriptor readable(::openat(folder->get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return readable.get() >= 0;
}
