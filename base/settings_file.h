#pragma once

#include <string>

// install.ini's six lines, in the order the release maker writes them.
struct SettingsLines {
    std::string title;
    std::string subtitle;
    std::string informationFile;
    std::string descriptionFile;
    std::string newFolderName;
    std::string archiveName;
};

// Reads them the classic way (base/text_file.h): a line the file does not
// have is empty, and whatever follows the sixth is never read. Raises
// EInOutError when the file cannot be opened or read.
SettingsLines readSettingsFile(const std::string &path);
