/*
 * Copies the folder the program is carried in into a private folder of the user's, so the program
 * can run from there, and clears away copies that no running program holds. makePrivateCopy sizes
 * the carried tree, tries the session runtime folder and then the user's cache folder, and copies
 * into the first that is the user's, closed to writers, writable and executable, and has room.
 * Each copy is a mkdtemp folder whose exclusive flock is held by a descriptor kept across exec;
 * removeStaleCopies removes only folders whose lock it can take.
 */
#include "start/private_copy.h"

#include "base/letter_case.h"
#include "base/paths.h"
#include "start/program_path.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The licences are read by people, not by the program.
constexpr char LicencesFolder[] = "licences";

// A copy off a FAT stick may hold it as LICENCES.
bool isLicencesFolder(int depth, const std::string &name)
{
    // Only at the top of the carried folder: a licences folder deeper down is copied like any
    // other.
    return depth == 0 && sameButForLetterCase(name, LicencesFolder);
}
// Room kept free beside a copy, for the file system's own needs.
constexpr std::uint64_t SpareBytes = 4 << 20;
// Large reads: a disc rewards one long sequential pass.
constexpr std::size_t CopyChunkBytes = 4 << 20;
// What a release carries is two folders deep; deeper is not followed.
constexpr int DeepestFolder = 8;

struct DirectoryCloser {
    void operator()(DIR *directory) const { ::closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

// A folder's entries by name, "." and ".." left out. Takes over `folder`.
std::vector<std::string> entriesOf(int folder)
{
    std::vector<std::string> names;
    // fdopendir owns folder from here; closedir in the deleter closes it, and the failure path
    // closes it by hand, so the descriptor given is closed on every path.
    Directory directory(::fdopendir(folder));
    if (!directory) {
        ::close(folder);
        return names;
    }
    while (const dirent *entry = ::readdir(directory.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return names;
}

int openFolderAt(int parent, const std::string &name)
{
    // O_NOFOLLOW: a link standing in a folder's place fails to open instead of leading out of the
    // tree.
    return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::uint64_t bytesUnder(int folder, int depth)
{
    std::uint64_t bytes = 0;
    // entriesOf takes over the descriptor it gets, so it gets a duplicate, and folder stays open
    // for fstatat and openat below.
    for (const std::string &name : entriesOf(::dup(folder))) {
        struct stat info;
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(info.st_mode))
            bytes += std::uint64_t(info.st_size);
        else if (S_ISDIR(info.st_mode) && depth < DeepestFolder && !isLicencesFolder(depth, name)) {
            const int inner = openFolderAt(folder, name);
            if (inner >= 0) {
                bytes += bytesUnder(inner, depth + 1);
                ::close(inner);
            }
        }
    }
    return bytes;
}

bool writeAll(int file, const char *bytes, std::size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(file, bytes, count);
        // A write cut short by a signal is tried again; a partial write moves on past the bytes
        // already taken.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= std::size_t(written);
    }
    return true;
}

bool copyFileContent(int from, int to, std::vector<char> &buffer)
{
    ::posix_fadvise(from, 0, 0, POSIX_FADV_SEQUENTIAL);
    for (;;) {
        // A read cut short by a signal is retried; 0 is the file's end and the only way out that
        // succeeds.
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!writeAll(to, buffer.data(), std::size_t(got)))
            return false;
    }
}

// A regular file by its bytes and its permission to run, never opened
// through a link, never anything that could block (a FIFO).
bool copyRegularFile(int fromFolder, int toFolder, const std::string &name, std::vector<char> &buffer)
{
    // O_NONBLOCK keeps a FIFO that took a regular file's name after fstatat from blocking the
    // open; fstat on the opened descriptor then decides.
    const int from = ::openat(fromFolder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (from < 0)
        return false;
    struct stat info;
    bool copied = false;
    if (::fstat(from, &info) == 0 && S_ISREG(info.st_mode)) {
        // O_EXCL fails on a name already there; only the owner's permission bits are kept, so a
        // file its owner could run stays runnable and nothing is open to others.
        const int to = ::openat(toFolder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0700);
        if (to >= 0) {
            copied = copyFileContent(from, to, buffer);
            // close runs before && looks at copied, so the descriptor is closed even after a
            // failed copy, and a failing close fails the file.
            copied = ::close(to) == 0 && copied;
        }
    }
    ::close(from);
    return copied;
}

// A link as a link: where it points is copied, never followed.
bool copyLink(int fromFolder, int toFolder, const std::string &name)
{
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(fromFolder, name.c_str(), target.data(), target.size());
    // readlinkat does not end the text with a NUL; a length that fills the whole buffer may be cut
    // short, so it is refused.
    if (length <= 0 || std::size_t(length) >= target.size())
        return false;
    target.resize(std::size_t(length));
    return ::symlinkat(target.c_str(), toFolder, name.c_str()) == 0;
}

bool copyFolder(int fromFolder, int toFolder, int depth, std::vector<char> &buffer);

bool copyEntry(int fromFolder, int toFolder, const std::string &name, int depth, std::vector<char> &buffer)
{
    struct stat info;
    if (::fstatat(fromFolder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISREG(info.st_mode))
        return copyRegularFile(fromFolder, toFolder, name, buffer);
    if (S_ISLNK(info.st_mode))
        return copyLink(fromFolder, toFolder, name);
    if (!S_ISDIR(info.st_mode) || isLicencesFolder(depth, name))
        return true; // nothing the program maps
    // A folder at depth DeepestFolder fails the whole copy, where bytesUnder only leaves it
    // uncounted; each new folder is 0700.
    if (depth >= DeepestFolder || ::mkdirat(toFolder, name.c_str(), 0700) != 0)
        return false;
    const int from = openFolderAt(fromFolder, name);
    const int to = openFolderAt(toFolder, name);
    const bool copied = from >= 0 && to >= 0 && copyFolder(from, to, depth + 1, buffer);
    if (from >= 0)
        ::close(from);
    if (to >= 0)
        ::close(to);
    return copied;
}

bool copyFolder(int fromFolder, int toFolder, int depth, std::vector<char> &buffer)
{
    for (const std::string &name : entriesOf(::dup(fromFolder)))
        if (!copyEntry(fromFolder, toFolder, name, depth, buffer))
            return false;
    return true;
}

bool isCopyName(const std::string &name)
{
    return name.starts_with(PrivateCopyPrefix);
}

// A copy of the user's own that no one else can enter.
bool isOwnPrivateFolder(int folder)
{
    struct stat info;
    // 077 clear means neither group nor others hold any permission on the folder.
    return ::fstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
           && (info.st_mode & 077) == 0;
}

void removeFolder(const std::string &path)
{
    std::error_code ignored; // what cannot be removed now is removed by a later start
    std::filesystem::remove_all(path, ignored);
}

// Makes the copy in `place`; the locked folder's descriptor stays open and
// is inherited by the program started in this process's place.
std::optional<std::string> copyInto(const std::string &place, const std::string &carriedFolder)
{
    // mkdtemp makes the folder 0700 with the Xs filled in uniquely, so two starts never share a
    // copy.
    std::string folder = place + "/" + PrivateCopyPrefix + "XXXXXX";
    if (!::mkdtemp(folder.data()))
        return std::nullopt;
    // Without O_CLOEXEC, unlike every other open here: this descriptor, and the flock on it, stay
    // with the program run next.
    const int lock = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    const int from = ::open(carriedFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<char> buffer(CopyChunkBytes);
    // The lock is taken before copying, so removeStaleCopiesIn running meanwhile cannot take it
    // and leaves the half-made copy alone; the copy is written through lock itself.
    const bool copied = lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0 && from >= 0
                        && copyFolder(from, lock, 0, buffer);
    if (from >= 0)
        ::close(from);
    if (copied)
        return folder + "/installer";
    if (lock >= 0)
        ::close(lock);
    removeFolder(folder);
    return std::nullopt;
}

void removeStaleCopiesIn(const std::string &place)
{
    const int placeFolder = ::open(place.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (placeFolder < 0)
        return;
    for (const std::string &name : entriesOf(::dup(placeFolder))) {
        if (!isCopyName(name))
            continue;
        // Opened with O_NOFOLLOW, so a link bearing a copy's name is passed over.
        const int copy = openFolderAt(placeFolder, name);
        if (copy < 0)
            continue;
        // Held by a running program, the lock is refused.
        if (isOwnPrivateFolder(copy) && ::flock(copy, LOCK_EX | LOCK_NB) == 0)
            removeFolder(place + "/" + name);
        ::close(copy);
    }
    ::close(placeFolder);
}

std::string runtimeFolder()
{
    return absolutePathFromEnvironment("XDG_RUNTIME_DIR");
}

} // namespace

std::vector<std::string> privateCopyPlaces()
{
    std::vector<std::string> places;
    // The runtime folder comes first, so makePrivateCopy tries it first; an empty path is left
    // out.
    if (std::string runtime = runtimeFolder(); !runtime.empty())
        places.push_back(runtime);
    if (std::string cache = usersCacheFolder(); !cache.empty())
        places.push_back(cache);
    return places;
}

bool isPrivatePlace(const std::string &place, std::uint64_t bytes)
{
    struct stat info;
    struct statvfs fileSystem;
    // lstat: a link in the place's name is not a directory and is refused; the place must be the
    // user's and writable by neither group nor others.
    if (::lstat(place.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 || ::statvfs(place.c_str(), &fileSystem) != 0)
        return false;
    // A read-only file system cannot take the copy, and a noexec one could not run it.
    if (fileSystem.f_flag & (ST_RDONLY | ST_NOEXEC))
        return false;
    // For a 100 MiB tree, at least 104 MiB must be free to unprivileged users (f_bavail blocks of
    // f_frsize bytes).
    return std::uint64_t(fileSystem.f_bavail) * fileSystem.f_frsize >= bytes + SpareBytes;
}

std::uint64_t bytesToCopy(const std::string &carriedFolder)
{
    const int folder = ::open(carriedFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return 0;
    const std::uint64_t bytes = bytesUnder(folder, 0);
    ::close(folder);
    return bytes;
}

std::optional<std::string> makePrivateCopy(const std::string &carriedFolder)
{
    const std::uint64_t bytes = bytesToCopy(carriedFolder);
    for (const std::string &place : privateCopyPlaces()) {
        // The cache folder may not be there yet, and is the user's to make;
        // the runtime folder is the session's.
        if (place == usersCacheFolder())
            ::mkdir(place.c_str(), 0700);
        if (!isPrivatePlace(place, bytes))
            continue;
        if (std::optional<std::string> program = copyInto(place, carriedFolder))
            return program;
    }
    return std::nullopt;
}

void removeStaleCopies()
{
    for (const std::string &place : privateCopyPlaces())
        removeStaleCopiesIn(place);
}

bool removePrivateCopyOf(const std::string &program)
{
    // For "P/C/installer", folder is "P/C", its name "C" starts at nameAt, and "P" must equal one
    // of the private places exactly as privateCopyPlaces gives it.
    const std::string folder = program.substr(0, program.rfind('/'));
    const std::size_t nameAt = folder.rfind('/') + 1;
    const std::vector<std::string> places = privateCopyPlaces();
    const bool inPrivatePlace = std::find(places.begin(), places.end(), folder.substr(0, nameAt - 1)) != places.end();
    // Only a folder named as copies are, lying in one of the places, is removed; for any other
    // path the result is false.
    if (!inPrivatePlace || !isCopyName(folder.substr(nameAt)))
        return false;
    const int copy = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (copy < 0)
        return false;
    const bool own = isOwnPrivateFolder(copy);
    ::close(copy);
    if (own)
        removeFolder(folder);
    return own;
}

bool removeOwnPrivateCopy()
{
    return removePrivateCopyOf(programPath());
}
