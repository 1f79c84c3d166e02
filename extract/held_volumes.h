#pragma once

#include "base/fs.h"

#include <map>
#include <optional>
#include <string>

// The volumes the run lets the library open, each held by the run
// (HeldFile) and handed over by its held name (/proc/self/fd/N).
//
// The library opens the next volume by name, in its own place, before it
// asks for anything: a FIFO there would block it for good in open(), and a
// file swapped in after a check would be read unchecked. A held volume is
// checked once it is held, and the name the library is given reaches that
// same file whatever happens to the path afterwards. Names the library
// makes from a descriptor's name (/proc/self/fd/8.rar) never exist, so it
// asks the run for every volume after the first.
class HeldVolumes {
public:
    // Holds the regular file at `path` (links followed, as the library
    // follows them) and returns the name to hand over; none for anything
    // else: missing, unreadable, a FIFO, a device, a folder.
    std::optional<std::string> hold(const std::string &path);
    // Lets go of a held volume; false for a name that is not held.
    bool release(const std::string &handedName);
    // The path a handed name was held from; any other name as it is.
    std::string pathOf(const std::string &handedName) const;

private:
    struct Held {
        HeldFile file;
        std::string path;
    };
    std::map<std::string, Held> held_;
};
