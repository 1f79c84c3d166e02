#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The program's private copy: what a release's program maps, copied to a
// folder of the user's own, for the program to run from while the medium it
// came on is taken out. Folders named installer-copy.XXXXXX in a private
// place; the one a running program uses stays locked (flock) by it.

inline constexpr char PrivateCopyPrefix[] = "installer-copy.";

// Where copies go, in the order tried: $XDG_RUNTIME_DIR, then the user's
// cache folder ($XDG_CACHE_HOME, else ~/.cache).
std::vector<std::string> privateCopyPlaces();

// A place a copy of `bytes` may be made in: a folder (not a link) of the
// user's own that no one else can write to, on a file system that is
// writable, allows running programs and has the room.
bool isPrivatePlace(const std::string &place, std::uint64_t bytes);

// The bytes of what `carriedFolder` holds that the program maps: everything
// in it but the licences.
std::uint64_t bytesToCopy(const std::string &carriedFolder);

// Copies what the program maps from `carriedFolder` into a new folder in the
// first private place that takes it, links as links, and returns the copied
// program's path; the folder stays locked by a descriptor that the program
// inherits when it is started in this process's place. Nothing, and no
// folder left, when no place takes a whole copy.
std::optional<std::string> makePrivateCopy(const std::string &carriedFolder);

// Removes the copies in the private places that no running program holds:
// those left by a program that was killed before it could remove its own.
void removeStaleCopies();

// Removes the copy that `program` was copied into; false, and nothing
// removed, when its folder is no private copy of the user's in one of the
// private places.
bool removePrivateCopyOf(const std::string &program);

// Run from a copy, the program removes it once everything it maps is mapped:
// the mappings stay, and nothing is left however the program ends. True when
// the program's own folder was a copy and is gone.
bool removeOwnPrivateCopy();
