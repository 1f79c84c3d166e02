/*
 * Splits, joins and cuts paths as byte strings, and finds the current folder and the cache folder
 * from getcwd and the environment.
 */
#include "base/paths.h"

#include "base/io_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

std::vector<std::string> pathComponents(const std::string &path)
{
    std::vector<std::string> components;
    // Because begin runs up to size() itself, the name after the last slash is read too;
    // "/a//./b/" yields a and b, with its empty and "." names skipped.
    for (std::size_t begin = 0; begin <= path.size();) {
        const std::size_t end = std::min(path.find('/', begin), path.size());
        std::string name = path.substr(begin, end - begin);
        if (!name.empty() && name != ".")
            components.push_back(std::move(name));
        begin = end + 1;
    }
    return components;
}

std::string joinPath(const std::string &folder, const std::string &name)
{
    if (folder.empty() || folder.ends_with('/'))
        return folder + name;
    return folder + "/" + name;
}

std::string parentOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/x" the slash is at 0, which gives "/"; "a/b" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string &path)
{
    return path.substr(path.rfind('/') + 1); // npos + 1 is 0: a bare name whole
}

std::string currentDirectory()
{
    std::vector<char> buffer(4096);
    // getcwd fails with ERANGE while the buffer is too short, so the buffer doubles until the path
    // fits; any other error is raised.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            raiseIoError(errno);
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::string absolutePath(const std::string &path)
{
    return path.starts_with('/') ? path : joinPath(currentDirectory(), path);
}

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string absolutePathFromEnvironment(const char *variable)
{
    const char *value = std::getenv(variable);
    // A relative or empty value is ignored, so usersCacheFolder falls back to HOME.
    return value && *value == '/' ? withoutTrailingSlashes(value) : std::string();
}

std::string usersCacheFolder()
{
    if (std::string cache = absolutePathFromEnvironment("XDG_CACHE_HOME"); !cache.empty())
        return cache;
    const std::string home = absolutePathFromEnvironment("HOME");
    return home.empty() ? std::string() : joinPath(home, ".cache");
}
