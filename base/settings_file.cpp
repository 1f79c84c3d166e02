#include "base/settings_file.h"

#include "base/text_file.h"

SettingsLines readSettingsFile(const std::string &path)
{
    TTextFile settings(path);
    settings.Reset();
    SettingsLines lines;
    // One statement per line: the reading order is the file's order.
    lines.title = settings.ReadLn();
    lines.subtitle = settings.ReadLn();
    lines.informationFile = settings.ReadLn();
    lines.descriptionFile = settings.ReadLn();
    lines.newFolderName = settings.ReadLn();
    lines.archiveName = settings.ReadLn();
    settings.Close();
    return lines;
}
