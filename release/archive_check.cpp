#include "release/archive_check.h"

#include "base/paths.h"
#include "extract/volume_check.h"

#include <regex>

namespace {

// The entry whose header was read last, as `choose` picks; false where the
// test stops at it.
bool testEntry(RarUnit::Handle archive, const RarUnit::EntryHeader &header, ArchiveTest &test,
               const EntryChoice &choose)
{
    const EntryTurn turn = choose ? choose(header, test) : EntryTurn::Test;
    if (turn == EntryTurn::StopHere) {
        test.stop = TestStop::Left;
        return false;
    }
    const bool tested = turn == EntryTurn::Test;
    const int result =
        RarUnit::RARProcessFile(archive, tested ? RarUnit::EntryAction::Test : RarUnit::EntryAction::Skip);
    test.entriesTested += tested ? 1 : 0;
    test.entriesSkipped |= !tested;
    if (result == RarUnit::Success)
        return true;
    test.stop = TestStop::Entry;
    test.code = result;
    return false;
}

// Every entry, up to the first failure or the caller's stop.
void testEntries(RarUnit::Handle archive, ArchiveTest &test, const EntryChoice &choose)
{
    RarUnit::EntryHeader header;
    for (;;) {
        const int result = RarUnit::RARReadHeader(archive, header);
        if (result == RarUnit::EndArchive) {
            test.stop = TestStop::End;
            return;
        }
        test.entryVolume = test.calls.volumesOpened.size() - 1;
        test.entry = result == RarUnit::Success ? header.fileName : std::string();
        if (result != RarUnit::Success) {
            test.stop = TestStop::Header;
            test.code = result;
            return;
        }
        if (!testEntry(archive, header, test, choose))
            return;
    }
}

// ---- What the release maker is told -------------------------------------

std::string libraryErrorText(int code)
{
    switch (code) {
    case RarUnit::NoMemory: return "not enough memory";
    case RarUnit::BadData: return "bad data (a checksum fails: damaged data)";
    case RarUnit::BadArchive: return "bad archive (a damaged header)";
    case RarUnit::UnknownFormat: return "unknown archive format";
    case RarUnit::OpenError: return "a volume cannot be opened";
    case RarUnit::ReadError: return "read error (the volume may be cut short)";
    case RarUnit::MissingPassword: return "the archive asks for a password, which the installer cannot give";
    case RarUnit::BadPassword: return "wrong password";
    case RarUnit::SmallBuffer: return "a buffer is too small";
    default: return "error " + std::to_string(code);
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
    const RarUnit::OpenedArchive archive = RarUnit::RAROpenArchiveToList(path);
    const std::string name = fileNameOf(path);
    if (!archive.handle || archive.openResult != RarUnit::Success) {
        const bool notRar = archive.openResult == RarUnit::BadArchive || archive.openResult == RarUnit::UnknownFormat;
        report.refuse(name, std::string(notRar ? "is not a RAR archive the UnRAR library can open"
                                               : "cannot be opened by the UnRAR library")
                                + "; it reports " + libraryErrorText(int(archive.openResult)));
        return false;
    }
    if (archive.isVolume && !archive.isFirstVolume) {
        report.refuse(settingsWhere, "names " + quoted(name) + ", a later volume of its set; it must name the set's "
                                         "first volume (" + firstVolumeNameOf(name)
                                         + "), where the installer starts unpacking");
        return false;
    }
    return true;
}

// The volumes an entry's data lies in, from the one its header is in: the
// library checks the data of a split entry only once it has read all of it.
std::string volumesOfEntry(const std::vector<std::string> &volumes, std::size_t firstVolume)
{
    std::string names = fileNameOf(volumes[firstVolume]);
    if (firstVolume + 1 < volumes.size())
        names += " to " + fileNameOf(volumes.back());
    return names;
}

void refuseLibraryError(const ArchiveTest &test, Report &report)
{
    const std::vector<std::string> &volumes = test.calls.volumesOpened;
    const std::string during = test.entry.empty() ? "reading its headers" : "testing " + quoted(test.entry);
    if (test.calls.missingVolume) {
        const std::string before = volumes.empty() ? std::string() : fileNameOf(volumes.back());
        report.refuse(fileNameOf(*test.calls.missingVolume),
                      "missing: the set goes on in it after " + before + " (" + during
                          + "), and it is not among the files given");
    } else if (test.calls.passwordAsked) {
        report.refuse(fileNameOf(volumes.back()),
                      during + ": the archive asks for a password, which the installer cannot give");
    } else {
        report.refuse(volumesOfEntry(volumes, test.entryVolume),
                      "the UnRAR library reports " + libraryErrorText(test.code) + ", " + during);
    }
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

} // namespace

ArchiveTest testArchive(const std::string &path, const EntryChoice &choose)
{
    ArchiveTest test;
    const RarUnit::OpenedArchive archive = RarUnit::RAROpenArchiveToTest(path, test.calls);
    if (!archive.handle || archive.openResult != RarUnit::Success) {
        test.code = int(archive.openResult);
        return test;
    }
    test.isVolume = archive.isVolume;
    test.isSolid = archive.isSolid;
    testEntries(archive.handle.get(), test, choose);
    return test;
}

void checkArchive(const GivenFile &archive, const std::vector<GivenFile> &usableFiles,
                  const std::string &settingsWhere, Report &report)
{
    StagingFolder staging;
    if (!staging.made()) {
        report.refuse(archive.path, "cannot be tested: no temporary folder could be made");
        return;
    }
    std::string stagedArchive;
    for (const GivenFile &file : usableFiles) {
        const std::string staged = staging.place(file);
        if (&file == &archive)
            stagedArchive = staged;
    }
    if (!checkFirstVolume(stagedArchive, settingsWhere, report))
        return;
    const ArchiveTest test = testArchive(stagedArchive);
    if (test.stop == TestStop::End)
        checkVolumeBlocks(test.calls.volumesOpened, report);
    else
        refuseLibraryError(test, report);
}
