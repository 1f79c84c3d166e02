#pragma once

#include <string>

// Reads what the loader will map from `carriedFolder` into the page cache, a
// file at a time in long reads. The loader and the libraries' first use read
// it scattered, a page or a few at a time; from a disc every jump costs a
// seek. ICU's data and the largest files are left out: of the character
// data a start touches a sliver, and reading it all would cost more than it
// saves.
void readAhead(const std::string &carriedFolder);
