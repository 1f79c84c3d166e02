#include "extract/entry_removal.h"

#include "toolkit/paths.h"

#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Opens the folder `part` inside `folder`, refusing a link: a link an archive
// planted could point anywhere.
int openInside(int folder, const std::string &part)
{
    return ::openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

bool removeCancelledEntry(const std::string &entryName)
{
    const std::vector<std::string> parts = pathComponents(entryName);
    if (parts.empty())
        return false;
    for (const std::string &part : parts)
        if (part == "..")
            return false;
    int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 0; folder >= 0 && i + 1 < parts.size(); ++i) {
        const int inner = openInside(folder, parts[i]);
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
