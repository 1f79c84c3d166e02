// Usage: release_check FILE...
// Checks a release's files before scripts/make_release.sh ships them: the
// install.ini among them, the NFO, DIZ and archive it names, and every volume
// of that archive as the UnRAR library tests it. Refusals and warnings go to
// stderr, each naming the file and, where one applies, its line. Exits 0 when
// the files can ship (warnings or not), 1 when they cannot, 2 on wrong usage.

#include "base/settings_file.h"
#include "release/archive_check.h"
#include "release/given_files.h"
#include "release/install_ini_check.h"
#include "release/report.h"
#include "release/title_fit.h"

#include <QGuiApplication>

#include <iostream>
#include <string>
#include <vector>

namespace {

const char UsageText[] =
    "Usage: release_check FILE...\n"
    "Checks the files of a release before they ship: install.ini (six lines,\n"
    "each ended by CR LF), the NFO and DIZ files and the archive it names, and\n"
    "every volume of that archive through the UnRAR library. Warns when a title\n"
    "is wider than its box in the main window.\n"
    "Exit status: 0 the files can ship, 1 they cannot, 2 wrong usage.\n";

constexpr int InformationLine = 3;
constexpr int DescriptionLine = 4;
constexpr int ArchiveLine = 6;

// What lines 3, 4 and 6 name, as a release maker calls them.
std::string namedKindOf(int number)
{
    switch (number) {
    case 3: return "the information (NFO) file";
    case 4: return "the description (DIZ) file";
    default: return "the archive's first volume";
    }
}

// The release file that a line of install.ini names, if it is given.
const GivenFile *namedFile(const std::string &settingsPath, const std::vector<std::string> &lines, int number,
                           const std::vector<GivenFile> &files, Report &report)
{
    const std::string &name = lines[std::size_t(number - 1)];
    const std::string where = lineOf(settingsPath, number);
    if (name.empty()) {
        report.refuse(where, "is empty; it must hold " + std::string(SettingsLineMeanings[std::size_t(number - 1)]));
        return nullptr;
    }
    const GivenFile *file = givenFileNamed(files, name);
    if (!file)
        report.refuse(where, "names " + namedKindOf(number) + ' ' + quoted(name) + ", which is not among the files given");
    return file;
}

void checkRelease(const std::vector<GivenFile> &files, Report &report)
{
    const std::vector<GivenFile> usable = usableFilesOf(files, report);
    if (!givenFileNamed(files, SettingsFileName)) {
        report.refuse(SettingsFileName, "not among the files given; a release needs it beside the program");
        return;
    }
    const GivenFile *settings = givenFileNamed(usable, SettingsFileName);
    if (!settings)
        return; // refused by its path already
    const auto lines = settingsLinesOf(settings->path, report);
    if (!lines)
        return;
    namedFile(settings->path, *lines, InformationLine, files, report);
    namedFile(settings->path, *lines, DescriptionLine, files, report);
    const GivenFile *archive = namedFile(settings->path, *lines, ArchiveLine, files, report);
    if (archive && givenFileNamed(usable, archive->name))
        checkArchive(*givenFileNamed(usable, archive->name), usable, lineOf(settings->path, ArchiveLine), report);
    checkTitleWidths(settings->path, *lines, report);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << UsageText;
        return 0;
    }
    if (argc > 1 && argv[1][0] == '-') {
        std::cerr << UsageText;
        return 2;
    }
    // Text is measured, never shown: no display is needed, and Qt's notes
    // on the session it runs in mean nothing to a release maker.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    if (!useBundledFonts()) {
        std::cerr << "release_check: the fonts the program carries cannot be loaded, so titles cannot be measured\n";
        return 1;
    }
    Report report(std::cerr);
    checkRelease(givenFilesOf(argc, argv), report);
    return report.refused() ? 1 : 0;
}
