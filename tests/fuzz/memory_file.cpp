/*
 * Copies fuzz input into an anonymous in-memory file and exposes it by its /proc/self/fd path,
 * closing the descriptor on destruction.
 */
#include "tests/fuzz/memory_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::perror(what);
    std::abort();
}

} // namespace

MemoryFile::MemoryFile(const std::uint8_t *data, std::size_t size)
    : fd_(::memfd_create("fuzz-input", MFD_CLOEXEC))
{
    if (fd_ < 0)
        fail("memfd_create");
    for (std::size_t written = 0; written < size;) {
        const ssize_t wrote = ::write(fd_, data + written, size - written);
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (wrote <= 0)
            fail("writing the input to its memory file");
        written += std::size_t(wrote);
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile()
{
    ::close(fd_);
}
