/*
 * Removes the file left by a cancelled entry. It walks the entry's path one folder at a time from
 * the current directory, opening each folder inside the one before. An empty path, or one with any
 * ".." part, is refused.
 */
#include "extract/entry_removal.h"

#include "base/fs.h"
#include "base/paths.h"

#include <fcntl.h>
#include <unistd.h>
#include <vector>

bool removeCancelledEntry(const std::string &entryName)
{
    const std::vector<std::string> parts = pathComponents(entryName);
    if (parts.empty())
        return false;
    for (const std::string &part : parts)
        if (part == "..")
            return false;
    // If any open fails, folder goes negative and the loop stops, so the function returns false.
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
