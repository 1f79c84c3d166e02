// Usage: release_check FILE...
// Checks a release's files before scripts/make_release.sh ships them: the
// install.ini among them, the NFO, DIZ and archive it names, and every volume
// of that archive as the UnRAR library tests it. Refusals and warnings go to
// stderr, each naming the file and, where one applies, its line. Exits 0 when
// the files can ship (warnings or not), 1 when they cannot, 2 on wrong usage.

#include "base/paths.h"
#include "extract/volume_check.h"
#include "launcher/main_window.h"
#include "release/install_ini_check.h"
#include "toolkit/bundled_fonts.h"
#include "toolkit/text.h"
#include "toolkit/types.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

// Last: the library's header defines HANDLE, a name Qt's headers use.
#ifndef _UNIX
#define _UNIX // the header does not compile on Linux without it
#endif
#include <unrar/dll.hpp>

namespace fs = std::filesystem;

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

struct GivenFile {
    std::string path; // as given on the command line
    std::string name; // the name it gets in the release folder
};

std::string quoted(const std::string &text)
{
    return '"' + text + '"';
}

std::vector<GivenFile> givenFilesOf(int argc, char *argv[])
{
    std::vector<GivenFile> files;
    for (int i = 1; i < argc; ++i)
        files.push_back({argv[i], fs::path(argv[i]).filename().string()});
    return files;
}

const GivenFile *givenFileNamed(const std::vector<GivenFile> &files, const std::string &name)
{
    for (const GivenFile &file : files) {
        if (file.name == name)
            return &file;
    }
    return nullptr;
}

// A file that cp cannot copy, or that would land on another in the release.
bool checkGivenFile(const GivenFile &file, const std::vector<GivenFile> &files, Report &report)
{
    std::error_code error;
    const fs::file_status status = fs::status(file.path, error);
    if (!fs::exists(status)) {
        report.refuse(file.path, "does not exist");
        return false;
    }
    if (!fs::is_regular_file(status)) {
        report.refuse(file.path, "is not a regular file");
        return false;
    }
    if (::access(file.path.c_str(), R_OK) != 0) {
        report.refuse(file.path, "cannot be read");
        return false;
    }
    const GivenFile *first = givenFileNamed(files, file.name);
    if (first != &file) {
        report.refuse(file.path, "has the same name as " + first->path + ", given too; the release folder holds one "
                                 "file of a name");
        return false;
    }
    return true;
}

// The given files that can go into the release.
std::vector<GivenFile> usableFilesOf(const std::vector<GivenFile> &files, Report &report)
{
    std::vector<GivenFile> usable;
    for (const GivenFile &file : files) {
        if (checkGivenFile(file, files, report))
            usable.push_back(file);
    }
    return usable;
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

// ---- The archive, through the UnRAR library -------------------------------

std::string libraryErrorText(int code)
{
    switch (code) {
    case ERAR_NO_MEMORY: return "not enough memory";
    case ERAR_BAD_DATA: return "bad data (a checksum fails: damaged data)";
    case ERAR_BAD_ARCHIVE: return "bad archive (a damaged header)";
    case ERAR_UNKNOWN_FORMAT: return "unknown archive format";
    case ERAR_EOPEN: return "a volume cannot be opened";
    case ERAR_EREAD: return "read error (the volume may be cut short)";
    case ERAR_MISSING_PASSWORD: return "the archive asks for a password, which the installer cannot give";
    case ERAR_BAD_PASSWORD: return "wrong password";
    case ERAR_SMALL_BUF: return "a buffer is too small";
    default: return "error " + std::to_string(code);
    }
}

// The release folder as it will be, for the library: each usable given file
// under its release name, so that the library looks for the next volume
// among the files given, not beside where they happen to be.
class StagingFolder {
public:
    StagingFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "release_check.XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~StagingFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    StagingFolder(const StagingFolder &) = delete;
    StagingFolder &operator=(const StagingFolder &) = delete;

    bool made() const { return !path_.empty(); }
    std::string place(const GivenFile &file) const
    {
        const fs::path link = fs::path(path_) / file.name;
        std::error_code error;
        fs::create_symlink(fs::absolute(file.path), link, error);
        return link.string();
    }

private:
    std::string path_;
};

// What the library told the test through its callback.
struct TestRun {
    std::vector<std::string> volumes; // opened so far, the first one first
    std::string missingVolume;
    bool passwordAsked = false;
};

int CALLBACK onLibraryCall(UINT message, LPARAM userData, LPARAM name, LPARAM mode)
{
    TestRun &run = *reinterpret_cast<TestRun *>(userData);
    switch (message) {
    case UCM_CHANGEVOLUMEW: {
        // The narrow form follows this one for the same volume.
        const std::string volume = QString::fromWCharArray(reinterpret_cast<const wchar_t *>(name)).toStdString();
        if (mode == RAR_VOL_ASK) {
            run.missingVolume = volume;
            return -1;
        }
        run.volumes.push_back(volume);
        return 1;
    }
    case UCM_CHANGEVOLUME:
        return mode == RAR_VOL_ASK ? -1 : 1;
    case UCM_NEEDPASSWORD:
    case UCM_NEEDPASSWORDW:
        run.passwordAsked = true;
        return -1;
    default:
        return 1;
    }
}

// The first volume's name beside a later one's as rar names them
// (game.part2.rar, game.part02.rar), for the message that asks for it.
std::string firstVolumeNameOf(const std::string &laterVolume)
{
    static const std::regex numbered(R"((.*\.part)([0-9]+)(\.rar))", std::regex::icase);
    std::smatch parts;
    if (!std::regex_match(laterVolume, parts, numbered))
        return "the one rar made first";
    const std::string digits = parts[2].str();
    return quoted(parts[1].str() + std::string(digits.size() - 1, '0') + '1' + parts[3].str());
}

// Whether the archive at `path` is the first volume of its set, as the
// library reads its main header; refuses it when it cannot be opened or is
// a later volume.
bool checkFirstVolume(const std::string &path, const std::string &settingsWhere, Report &report)
{
    RAROpenArchiveDataEx open{};
    open.ArcName = const_cast<char *>(path.c_str());
    open.OpenMode = RAR_OM_LIST;
    HANDLE archive = RAROpenArchiveEx(&open);
    if (archive)
        RARCloseArchive(archive);
    const std::string name = fileNameOf(path);
    if (!archive || open.OpenResult != ERAR_SUCCESS) {
        const bool notRar = open.OpenResult == ERAR_BAD_ARCHIVE || open.OpenResult == ERAR_UNKNOWN_FORMAT;
        report.refuse(name, std::string(notRar ? "is not a RAR archive the UnRAR library can open"
                                               : "cannot be opened by the UnRAR library")
                                + "; it reports " + libraryErrorText(int(open.OpenResult)));
        return false;
    }
    if ((open.Flags & ROADF_VOLUME) && !(open.Flags & ROADF_FIRSTVOLUME)) {
        report.refuse(settingsWhere, "names " + quoted(name) + ", a later volume of its set; it must name the set's "
                                         "first volume (" + firstVolumeNameOf(name)
                                         + "), where the installer starts unpacking");
        return false;
    }
    return true;
}

// The volumes an entry's data lies in, from the one its header is in: the
// library checks the data of a split entry only once it has read all of it.
std::string volumesOfEntry(const TestRun &run, std::size_t firstVolume)
{
    std::string names = fileNameOf(run.volumes[firstVolume]);
    if (firstVolume + 1 < run.volumes.size())
        names += " to " + fileNameOf(run.volumes.back());
    return names;
}

void refuseLibraryError(const TestRun &run, const std::string &entry, std::size_t entryVolume, int code,
                        Report &report)
{
    const std::string during = entry.empty() ? "reading its headers" : "testing " + quoted(entry);
    if (!run.missingVolume.empty()) {
        const std::string before = run.volumes.empty() ? std::string() : fileNameOf(run.volumes.back());
        report.refuse(fileNameOf(run.missingVolume),
                      "missing: the set goes on in it after " + before + " (" + during
                          + "), and it is not among the files given");
    } else if (run.passwordAsked) {
        report.refuse(fileNameOf(run.volumes.back()),
                      during + ": the archive asks for a password, which the installer cannot give");
    } else {
        report.refuse(volumesOfEntry(run, entryVolume),
                      "the UnRAR library reports " + libraryErrorText(code) + ", " + during);
    }
}

// Reads every header and tests every entry as the installer unpacks them,
// volume after volume; true when the library finds nothing wrong. `volumes`
// gets every volume opened, in order.
bool testThroughLibrary(const std::string &path, std::vector<std::string> &volumes, Report &report)
{
    TestRun run;
    run.volumes.push_back(path);
    RAROpenArchiveDataEx open{};
    open.ArcName = const_cast<char *>(path.c_str());
    open.OpenMode = RAR_OM_EXTRACT;
    open.Callback = onLibraryCall;
    open.UserData = reinterpret_cast<LPARAM>(&run);
    HANDLE archive = RAROpenArchiveEx(&open);
    if (!archive || open.OpenResult != ERAR_SUCCESS) {
        if (archive)
            RARCloseArchive(archive);
        refuseLibraryError(run, {}, 0, int(open.OpenResult), report);
        return false;
    }
    const auto header = std::make_unique<RARHeaderDataEx>();
    bool passed = true;
    for (;;) {
        int result = RARReadHeaderEx(archive, header.get());
        if (result == ERAR_END_ARCHIVE)
            break;
        std::string entry;
        const std::size_t entryVolume = run.volumes.size() - 1;
        if (result == ERAR_SUCCESS) {
            entry = header->FileName;
            result = RARProcessFile(archive, RAR_TEST, nullptr, nullptr);
        }
        if (result != ERAR_SUCCESS) {
            refuseLibraryError(run, entry, entryVolume, result, report);
            passed = false;
            break;
        }
    }
    RARCloseArchive(archive);
    volumes = run.volumes;
    return passed;
}

// The library uses a header whose checksum fails as it stands, and takes a
// volume cut between two blocks for a whole one; the installer walks each
// volume's blocks for that (extract/volume_check.h), and so does this check.
void checkVolumeBlocks(const std::vector<std::string> &volumes, Report &report)
{
    // The library drops a damaged comment without a word; the installer stops.
    if (!volumes.empty() && commentIsBroken(volumes.front()))
        report.refuse(fileNameOf(volumes.front()), "the archive comment is damaged (its checksum fails)");
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const std::string &volume = volumes[i];
        const LaterVolume later = i + 1 < volumes.size() ? LaterVolume::Present : LaterVolume::Absent;
        switch (checkVolume(volume, later)) {
        case VolumeState::HeaderBroken:
            report.refuse(fileNameOf(volume), "a block header is damaged (its checksum fails or its sizes cannot hold)");
            break;
        case VolumeState::Cut:
            report.refuse(fileNameOf(volume), "is cut short: the file ends inside a block or before its end block");
            break;
        case VolumeState::Whole:
        case VolumeState::LeftToLibrary:
            break;
        }
    }
}

void checkArchive(const GivenFile &archive, const std::vector<GivenFile> &files, const std::string &settingsWhere,
                  Report &report)
{
    StagingFolder staging;
    if (!staging.made()) {
        report.refuse(archive.path, "cannot be tested: no temporary folder could be made");
        return;
    }
    std::string stagedArchive;
    for (const GivenFile &file : files) {
        const std::string staged = staging.place(file);
        if (&file == &archive)
            stagedArchive = staged;
    }
    if (!checkFirstVolume(stagedArchive, settingsWhere, report))
        return;
    std::vector<std::string> volumes;
    if (testThroughLibrary(stagedArchive, volumes, report))
        checkVolumeBlocks(volumes, report);
}

// ---- The titles' widths ------------------------------------------------------

// Where the main window draws lines 1 and 2: its labels Label1 and Label2,
// centred and clipped to their boxes, as its design lays them out.
struct TitleBox {
    int line;
    std::string label;
    int width;
    TFont font;
};

TitleBox titleBoxOf(int line, TLabel *TForm1::*label)
{
    for (const ComponentRow<TForm1> &row : TForm1::Design().components) {
        const auto *field = std::get_if<TLabel *TForm1::*>(&row.field);
        if (field && *field == label)
            return {line, row.name, row.bounds.Width, row.font};
    }
    throw std::logic_error("the main window's design has no title label for line " + std::to_string(line));
}

const std::vector<TitleBox> &titleBoxes()
{
    static const std::vector<TitleBox> boxes{titleBoxOf(1, &TForm1::Label1), titleBoxOf(2, &TForm1::Label2)};
    return boxes;
}

// How wide a label draws the caption (toolkit/text.h's drawnLines).
int drawnWidth(const QFont &font, const QString &caption)
{
    const QFontMetrics metrics(font);
    int width = 0;
    for (const DrawnLine &line : drawnLines(caption))
        width = std::max(width, metrics.horizontalAdvance(line.text));
    return width;
}

std::string describedFont(const QFont &font)
{
    return font.family().toStdString() + (font.bold() ? " bold " : " ") + std::to_string(font.pixelSize())
           + " px";
}

void checkTitleWidths(const std::string &settingsPath, const std::vector<std::string> &lines, Report &report)
{
    for (const TitleBox &box : titleBoxes()) {
        const QFont font = toQFont(box.font);
        const int width = drawnWidth(font, toDisplay(lines[std::size_t(box.line - 1)]));
        if (width <= box.width)
            continue;
        report.warn(lineOf(settingsPath, box.line),
                    std::string(SettingsLineMeanings[std::size_t(box.line - 1)]) + " is " + std::to_string(width)
                        + " pixels wide in " + describedFont(font) + ", wider than the " + std::to_string(box.width)
                        + " pixels of the main window's " + box.label + "; the installer cuts off both ends");
    }
}

// The program's own fonts, not whatever the machine has: the figure must be
// the one users see.
bool useBundledFonts()
{
    if (registerBundledFonts() != 0)
        return false;
    return QFontInfo(toQFont(titleBoxes().front().font)).family() == u"Liberation Sans";
}

// ---- The whole check ------------------------------------------------------------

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
