/*
 * Reads /proc/self/exe into a PATH_MAX buffer; a failed read, or one filling the whole buffer,
 * gives empty.
 */
#include "start/program_path.h"

#include <climits>
#include <unistd.h>

std::string programPath()
{
    std::string path(PATH_MAX, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || std::size_t(length) >= path.size())
        return {};
    path.resize(std::size_t(length));
    return path;
}
