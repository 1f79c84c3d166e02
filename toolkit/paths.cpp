/*
 * Splits a relative path at each "/" into its names: the loop runs one position past the end, so
 * the last name is taken even with no trailing slash, and "a//./b/" gives "a" and "b".
 */
#include "toolkit/paths.h"

#include <algorithm>

std::vector<std::string> pathComponents(const std::string &relativePath)
{
    std::vector<std::string> components;
    for (std::size_t begin = 0; begin <= relativePath.size();) {
        const std::size_t end = std::min(relativePath.find('/', begin), relativePath.size());
        std::string name = relativePath.substr(begin, end - begin);
        if (!name.empty() && name != ".")
            components.push_back(std::move(name));
        begin = end + 1;
    }
    return components;
}
