#pragma once

#include <string>
#include <vector>

// A relative path's names between slashes, by their bytes; empty and "."
// names say nothing and are left out. ".." is kept, for the caller to refuse.
std::vector<std::string> pathComponents(const std::string &relativePath);
