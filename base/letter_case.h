#pragma once

#include <optional>
#include <string>
#include <string_view>

// Release folders are made on systems that ignore the case of names, and
// install.ini or a volume's neighbours may name a file in another case than
// the one it was stored in. These find it as such a system would: the name as
// written first, else the one entry that differs from it only by letter case.
// Without Qt, for the release's starter.

// By Unicode simple case folding where both names are valid UTF-8, by ASCII
// letters alone otherwise: a name in another code page has no letters this
// program could tell apart from its other bytes.
bool sameButForLetterCase(std::string_view a, std::string_view b);

// The name under which `folder` holds `name`: `name` itself when an entry of
// that name is there (of any kind), else the one entry whose name is the same
// but for letter case. None when nothing matches, when several entries match
// only by case (which one was meant cannot be told), or when the folder
// cannot be read.
std::optional<std::string> storedNameIn(const std::string &folder, const std::string &name);

// `path` with its last name as its folder stores it; `path` unchanged when no
// entry matches. The folders before it are taken as written. Looked up at
// each call: a volume may appear in its folder at any time.
std::string pathAsStored(const std::string &path);
