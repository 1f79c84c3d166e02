#include "base/settings_file.h"

const std::array<const char *, SettingsLineCount> SettingsLineMeanings = {
    "the main title",
    "the subtitle",
    "the information (NFO) file's name",
    "the description (DIZ) file's name",
    "the default name for a new folder",
    "the archive's file name (its first volume)",
};

SettingsText readSettingsText(const std::string &path)
{
    TTextFile settings(path);
    settings.Reset();
    SettingsText text;
    for (SettingsLine &line : text.lines) {
        line.text = settings.ReadLn();
        line.end = settings.LastLineEnd();
    }
    // A seventh line is read only when the text has stopped anyway, at a
    // Ctrl-Z or the file's end: then it costs nothing and tells which.
    text.moreFollows = !settings.Eof() || (settings.ReadLn(), settings.LastLineEnd() != LineEnd::NoLine);
    settings.Close();
    return text;
}

SettingsLines readSettingsFile(const std::string &path)
{
    const SettingsText text = readSettingsText(path);
    const auto lineText = [&text](int number) { return text.lines[std::size_t(number - 1)].text; };
    return {lineText(1), lineText(2), lineText(3), lineText(4), lineText(5), lineText(6)};
}
