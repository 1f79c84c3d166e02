/*
 * Wraps POSIX calls for the file-system steps the program takes on names kept as bytes: holding a
 * file by a descriptor, removing a file without leaving the current directory, telling files,
 * folders and mounts apart, and returning to a saved directory. Descriptor, HeldFile and
 * CurrentDirectoryKeeper own their descriptors and close them in their destructors.
 * removeFileBelowCurrentDirectory closes each folder as soon as it has opened the next one inside
 * it. Failures come back as false, none or empty, except in CurrentDirectoryKeeper and
 * changeDirectory, which raise EInOutError through raiseIoError.
 */
#include "base/fs.h"

#include "base/io_error.h"
#include "base/paths.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

Descriptor::~Descriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool Descriptor::statInto(struct stat &info) const
{
    // A failed open leaves fd_ negative, so a Descriptor built straight from open() reports that
    // failure here without a separate check.
    return fd_ >= 0 && ::fstat(fd_, &info) == 0;
}

int openFolderInside(int folder, const std::string &name)
{
    return ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

namespace {

std::string nameOfDescriptor(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

// Opened through its descriptor's name, as whoever is handed the name will
// open it: a regular file, so nothing blocks, and readable.
bool opensForReading(const std::string &heldName)
{
    // The file is opened by its held name and closed at once, only to learn whether a later open
    // by that name would succeed.
    const int readable = ::open(heldName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (readable < 0)
        return false;
    ::close(readable);
    return true;
}

} // namespace

HeldFile::HeldFile(Descriptor descriptor, std::string name)
    : descriptor_(std::move(descriptor))
    , name_(std::move(name))
{
}

std::optional<HeldFile> HeldFile::hold(const std::string &path)
{
    // O_PATH opens nothing: a FIFO does not block, a device is not touched.
    Descriptor descriptor(::open(path.c_str(), O_PATH | O_CLOEXEC));
    struct stat info;
    // The type is checked on the O_PATH descriptor rather than the path, so the /proc name checked
    // next reaches this same file even if the path is replaced meanwhile.
    if (!descriptor.statInto(info) || !S_ISREG(info.st_mode))
        return std::nullopt;
    std::string name = nameOfDescriptor(descriptor.get());
    if (!opensForReading(name))
        return std::nullopt;
    return HeldFile(std::move(descriptor), std::move(name));
}

bool removeFileBelowCurrentDirectory(const std::string &relativePath)
{
    const std::vector<std::string> parts = pathComponents(relativePath);
    if (parts.empty())
        return false;
    for (const std::string &part : parts)
        if (part == "..")
            return false;
    // Each step opens the next folder inside the one before and closes the one before; for
    // "a/b/c.txt" it opens a, then b inside a, and keeps b open for the unlink. A link among the
    // folders makes openFolderInside fail, and the loop stops with folder at -1.
    int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 0; folder >= 0 && i + 1 < parts.size(); ++i) {
        const int inner = openFolderInside(folder, parts[i]);
        ::close(folder);
        folder = inner;
    }
    if (folder < 0)
        return false;
    // Without AT_REMOVEDIR a folder is refused; a link is removed, not what it points to.
    const bool removed = ::unlinkat(folder, parts.back().c_str(), 0) == 0;
    ::close(folder);
    return removed;
}

bool isRegularFile(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isExistingNonFolder(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool fileIsThere(const std::string &path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) == 0)
        return !S_ISDIR(info.st_mode);
    // stat fails for a link whose target is missing, but lstat still finds the link itself, so
    // such a path counts as there.
    return ::lstat(path.c_str(), &info) == 0;
}

std::optional<FolderIdentity> identityOf(const std::string &path)
{
    struct statx info;
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_INO | STATX_MNT_ID, &info) != 0)
        return std::nullopt;
    // When statx leaves STATX_MNT_ID out of its mask the mount is 0, so such identities compare by
    // device and inode alone.
    const std::uint64_t mount = (info.stx_mask & STATX_MNT_ID) ? info.stx_mnt_id : 0;
    return FolderIdentity{::makedev(info.stx_dev_major, info.stx_dev_minor), mount, info.stx_ino};
}

bool sameFolder(const std::string &a, const std::string &b)
{
    const auto first = identityOf(a);
    // Checking first keeps two paths that both fail from comparing equal as two empty optionals.
    return first && first == identityOf(b);
}

bool sameMount(const std::string &a, const std::string &b)
{
    const auto first = identityOf(a);
    const auto second = identityOf(b);
    return first && second && first->device == second->device && first->mount == second->mount;
}

CurrentDirectoryKeeper::CurrentDirectoryKeeper()
    : fd_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC))
{
    if (fd_ < 0)
        raiseIoError(errno);
}

CurrentDirectoryKeeper::~CurrentDirectoryKeeper()
{
    ::close(fd_);
}

void CurrentDirectoryKeeper::goBack() const
{
    (void)::fchdir(fd_);
}

void changeDirectory(const std::string &path)
{
    if (::chdir(path.c_str()) != 0)
        raiseIoError(errno);
}

std::vector<std::string> subFolderNamesOf(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *listing = ::opendir(folder.c_str());
    if (!listing)
        return names;
    while (const dirent *entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.starts_with('.'))
            continue; // hidden, and "." and ".."
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems report DT_UNKNOWN, and a link's d_type says nothing of its target;
        // fstatat without AT_SYMLINK_NOFOLLOW asks what the entry leads to.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info;
            isFolder = ::fstatat(::dirfd(listing), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        }
        if (isFolder)
            names.push_back(name);
    }
    ::closedir(listing);
    return names;
}
