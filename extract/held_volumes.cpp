#include "extract/held_volumes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string nameOfDescriptor(int descriptor)
{
    return "/proc/self/fd/" + std::to_string(descriptor);
}

// Opened through its descriptor's name, as the library will open it: a
// regular file, so nothing blocks, and readable.
bool opensForReading(const std::string &handedName)
{
    const int readable = ::open(handedName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (readable < 0)
        return false;
    ::close(readable);
    return true;
}

} // namespace

HeldVolumes::~HeldVolumes()
{
    for (const auto &[name, volume] : held_)
        ::close(volume.descriptor);
}

std::optional<std::string> HeldVolumes::hold(const std::string &path)
{
    // O_PATH opens nothing: a FIFO does not block, a device is not touched.
    const int descriptor = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat info;
    const std::string handedName = nameOfDescriptor(descriptor);
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || !opensForReading(handedName)) {
        ::close(descriptor);
        return std::nullopt;
    }
    held_[handedName] = {descriptor, path};
    return handedName;
}

bool HeldVolumes::release(const std::string &handedName)
{
    const auto volume = held_.find(handedName);
    if (volume == held_.end())
        return false;
    ::close(volume->second.descriptor);
    held_.erase(volume);
    return true;
}

std::string HeldVolumes::pathOf(const std::string &handedName) const
{
    const auto volume = held_.find(handedName);
    return volume == held_.end() ? handedName : volume->second.path;
}
