#pragma once

#include "base/text_file.h"

#include <array>
#include <string>

// install.ini: six lines, each ended by CR LF, in the order the release maker
// writes them. The installer reads them the classic way (base/text_file.h): a
// line the file does not have is empty, and whatever follows the sixth is
// never shown. release_check holds a release to the same reading.
constexpr int SettingsLineCount = 6;
// Its name in the release folder; a disc made with plain ISO 9660 names
// holds it as INSTALL.INI, which is found as well (pathAsStored).
constexpr char SettingsFileName[] = "install.ini";

// What the installer takes each line for, in the file's order.
extern const std::array<const char *, SettingsLineCount> SettingsLineMeanings;

struct SettingsLine {
    std::string text;
    LineEnd end = LineEnd::NoLine;
};

// The six lines as read, each with how it ended, and whether the file goes on
// after them (a Ctrl-Z counts: it is there, though never read).
struct SettingsText {
    std::array<SettingsLine, SettingsLineCount> lines;
    bool moreFollows = false;
};

// Raises EInOutError when the file cannot be opened or read.
SettingsText readSettingsText(const std::string &path);

// The lines by what they mean.
struct SettingsLines {
    std::string title;
    std::string subtitle;
    std::string informationFile;
    std::string descriptionFile;
    std::string newFolderName;
    std::string archiveName;
};

// The lines the installer shows and uses. Raises as readSettingsText.
SettingsLines readSettingsFile(const std::string &path);
