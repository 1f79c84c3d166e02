#pragma once

#include <string>

// Where a release runs from, for the start: a folder the user may need back
// while the program runs (a disc of a set, a stick) is one the program must
// not hold.

// Whether `path` lies on a file system the user may take out or swap while
// the program runs: any but the ones holding the root folder and the home
// folder (a stick, a disc, a disc image, a second disk alike).
bool isOnChangeableMedium(const std::string &path);

// Whether unpacking the set whose first volume is `firstVolume` may ask the
// user for a volume: a volume of a set whose volumes beside it, by the names
// the library gives them, do not reach the set's last one. Where the volumes'
// ends cannot tell, it may. Names are found in any letter case, as the
// program finds them.
bool setMayAskForVolume(const std::string &firstVolume);
