#pragma once

#include <string>

// Removes the file the library was writing for an entry whose run was cut
// off, by the entry's stored name relative to the current directory (the
// destination). Folders are kept, and no symbolic link on the way is
// followed, so nothing outside the destination is touched. True when a file
// was removed.
bool removeCancelledEntry(const std::string &entryName);
