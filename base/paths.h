#pragma once

#include <string>
#include <vector>

// Paths as the file system holds them: bytes, whatever their encoding. A name
// that is not valid UTF-8 (a Latin-1 folder, a stick of another code page)
// must come back unchanged, which a trip through QString would not promise.

// A path's names between slashes, by their bytes; empty and "." names say
// nothing and are left out (so is the root of an absolute path). ".." is
// kept, for the caller to refuse.
std::vector<std::string> pathComponents(const std::string &path);

// `name` inside `folder` with one "/" between them. A folder that already ends
// in "/" (the root) gets none added; an empty folder adds nothing.
std::string joinPath(const std::string &folder, const std::string &name);

// Everything before the last "/": "/" for a top-level name, "." for a bare
// name, and the path itself without its trailing "/" when it ends in one.
std::string parentOf(const std::string &path);

// Everything after the last "/": all of a bare name, nothing after a
// trailing "/".
std::string fileNameOf(const std::string &path);

// The process's current directory as the system reports it; raises
// EInOutError when it cannot be read.
std::string currentDirectory();

// A relative path as seen from the current directory; an absolute one as it
// is, not made canonical.
std::string absolutePath(const std::string &path);

// The path without the slashes it ends in; "/" stays "/".
std::string withoutTrailingSlashes(std::string path);

// The value of an environment variable that names an absolute path, without
// its trailing slashes; empty where it is unset or relative (the XDG rule).
std::string absolutePathFromEnvironment(const char *variable);

// The user's cache folder: $XDG_CACHE_HOME where it is absolute, else
// ~/.cache; empty without either. Without trailing slashes.
std::string usersCacheFolder();
