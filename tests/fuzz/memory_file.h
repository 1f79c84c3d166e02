#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Bytes in a file that lives in memory only (memfd_create), reached by a
// path as the readers reach any file: "/proc/self/fd/N". Opening that path
// gives a new reading position at the start, as a real file would.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t *data, std::size_t size);
    ~MemoryFile();
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    const std::string &path() const { return path_; }

private:
    int fd_;
    std::string path_;
};
