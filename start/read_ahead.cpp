#include "start/read_ahead.h"

#include <dirent.h>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t ReadBytes = 4 << 20;
// Above this, a file is mostly data the start never touches.
constexpr off_t LargestReadAhead = 16 << 20;
// ICU's data: the start touches a few of its items, read faster by the
// loader's faults than the whole file by long reads (bench/README.md).
constexpr std::string_view IcuDataPrefix = "libicudata.";

void readWhole(int folder, const char *name, std::vector<char> &buffer)
{
    const int file = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        return;
    struct stat info;
    if (::fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= LargestReadAhead) {
        ::posix_fadvise(file, 0, 0, POSIX_FADV_SEQUENTIAL);
        while (::read(file, buffer.data(), buffer.size()) > 0) {
        }
    }
    ::close(file);
}

// Each regular file once, by its own name: a link would name one of them
// again.
void readFolder(const std::string &folder, std::vector<char> &buffer)
{
    DIR *directory = ::opendir(folder.c_str());
    if (!directory)
        return;
    while (const dirent *entry = ::readdir(directory))
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN)
            && !std::string_view(entry->d_name).starts_with(IcuDataPrefix))
            readWhole(::dirfd(directory), entry->d_name, buffer);
    ::closedir(directory);
}

} // namespace

void readAhead(const std::string &carriedFolder)
{
    std::vector<char> buffer(ReadBytes);
    const int folder = ::open(carriedFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        readWhole(folder, "installer", buffer);
        ::close(folder);
    }
    readFolder(carriedFolder + "libraries", buffer);
    readFolder(carriedFolder + "qt-plugins/platforms", buffer);
}
