#pragma once

// File-system helpers over POSIX calls, for names kept as the file system's
// bytes: Qt's file classes turn names into Unicode and back, which loses
// names that are not valid in the locale's encoding.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct stat;

// A descriptor closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor();
    Descriptor(Descriptor &&other) noexcept
        : fd_(std::exchange(other.fd_, -1))
    {
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return fd_; }
    bool statInto(struct stat &info) const;

private:
    int fd_;
};

// Opens the folder `name` inside the open folder `folder`, refusing a link:
// a link an archive or another user planted could point anywhere. -1 when
// it cannot.
int openFolderInside(int folder, const std::string &name);

// A regular file held by a descriptor that opens nothing (O_PATH), and the
// name that reaches it for whoever opens by name: the descriptor's own,
// /proc/self/fd/N, which leads to that same file whatever becomes of its
// path afterwards.
class HeldFile {
public:
    // The regular file at `path` (links followed) when it opens for reading
    // by its held name; none for anything else: missing, unreadable, a FIFO,
    // a device, a folder. Nothing else is opened on the way: a FIFO does not
    // block, a device is not touched.
    static std::optional<HeldFile> hold(const std::string &path);
    const std::string &name() const { return name_; }

private:
    HeldFile(Descriptor descriptor, std::string name);

    Descriptor descriptor_;
    std::string name_;
};

// Removes the file or link at `relativePath` below the current directory.
// Folders are kept, no link on the way is followed and a path that climbs
// out ("..") is refused, so nothing outside the current directory is
// touched. True when something was removed.
bool removeFileBelowCurrentDirectory(const std::string &relativePath);

// Without opening it: a FIFO of that name must not block the program.
bool isRegularFile(const std::string &path);
// Something that is not a folder is at the path (a link is followed).
bool isExistingNonFolder(const std::string &path);
// A file is there unless nothing or a folder is at the path. A link that
// leads nowhere is there: opening it fails and says why.
bool fileIsThere(const std::string &path);

// What a folder is, whatever its path now names: the mount that holds it and
// its inode. Two mounts of the same device, a stick pulled and put in again,
// are told apart by the mount's id.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t mount = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderIdentity &) const = default;
};

std::optional<FolderIdentity> identityOf(const std::string &path);
bool sameFolder(const std::string &a, const std::string &b);
bool sameMount(const std::string &a, const std::string &b);

// Holds on to the current directory, even a removed one, so that a failed
// change can go back to it. Raises EInOutError when it cannot.
class CurrentDirectoryKeeper {
public:
    CurrentDirectoryKeeper();
    ~CurrentDirectoryKeeper();
    CurrentDirectoryKeeper(const CurrentDirectoryKeeper &) = delete;
    CurrentDirectoryKeeper &operator=(const CurrentDirectoryKeeper &) = delete;

    void goBack() const;

private:
    int fd_;
};

// The process's current directory; raises EInOutError when it cannot change.
void changeDirectory(const std::string &path);

// The names of the folders in `folder`, links to folders among them, in the
// order the file system gives them; hidden ones (a leading dot) left out.
// Empty when the folder cannot be read.
std::vector<std::string> subFolderNamesOf(const std::string &folder);
