#pragma once

#include <string>

// Whether what lies at a path is the user's to trust: nobody else could have
// put it there or swapped it since.

// A regular file owned by the user or by root, reached from `top` through
// folders (`top` itself included) that are owned by the user or by root and
// that no one else can write to, or that have the sticky bit (a release
// folder in /tmp), without following a link and without opening anything
// that is not a regular file (a FIFO, a device).
bool isUsersOwnFile(const std::string &top, const std::string &relativePath);
