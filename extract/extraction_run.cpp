#include "extract/extraction_run.h"

#include "base/fs.h"
#include "base/letter_case.h"
#include "base/session_end.h"
#include "extract/volume_check.h"
#include "extract/volume_names.h"
#include "extract/volume_search.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace {

constexpr unsigned CommentBufferSize = 16384;

} // namespace

ExtractionRun::ExtractionRun(ExtractionObserver &observer, const std::string &archivePath)
    : observer_(observer)
    , archivePath_(archivePath)
    , openedVolume_(archivePath)
{
}

namespace {

RunOutcome failure(RunFailure kind, int libraryCode = 0, const std::string &volume = {})
{
    RunOutcome outcome;
    outcome.ending = RunEnding::Failed;
    outcome.failure = kind;
    outcome.libraryCode = libraryCode;
    outcome.volume = volume;
    return outcome;
}

RunOutcome sessionEnd()
{
    RunOutcome outcome;
    outcome.ending = RunEnding::SessionEnd;
    return outcome;
}

// A volume whose block headers do not hold; none for a whole one.
std::optional<RunOutcome> volumeFailureOf(const std::string &volume, VolumeState state)
{
    if (state == VolumeState::Whole || state == VolumeState::LeftToLibrary)
        return std::nullopt;
    RunOutcome outcome = failure(RunFailure::Volume, 0, volume);
    outcome.volumeState = state;
    return outcome;
}

} // namespace

RunOutcome ExtractionRun::Run()
{
    const RunOutcome outcome = unpackArchive();
    return outcome.whole() ? lastVolumeChecked() : outcome;
}

// The archive is open while this runs and closed on every way out of it.
RunOutcome ExtractionRun::unpackArchive()
{
    // What is no regular file cannot be an archive, and a FIFO would block
    // the library's open for good. install.ini may name it in another
    // letter case than the release holds it in.
    const std::optional<std::string> firstVolume = volumes_.hold(pathAsStored(archivePath_));
    if (!firstVolume)
        return archiveOpenFailure(RarUnit::OpenError);
    openedVolume_ = *firstVolume;
    std::vector<char> comment(CommentBufferSize, '\0');
    const RarUnit::OpenedArchive archive = RarUnit::RAROpenArchive(openedVolume_, comment.data(), CommentBufferSize);
    if (archive.openResult != RarUnit::Success)
        return archiveOpenFailure(int(archive.openResult));
    // The library opens an archive whose comment is damaged as if it had
    // none; `unrar t` fails it, and so does the run, before anything is written.
    if (commentIsBroken(openedVolume_))
        return failure(RunFailure::CommentBroken, RarUnit::BadData);
    if (archive.commentState == RarUnit::CommentComplete)
        observer_.ShowArchiveComment(comment.data());
    RarUnit::SetCallbackReceiver(archive.handle.get(), *this);
    return unpackEntries(archive.handle.get());
}

RunOutcome ExtractionRun::archiveOpenFailure(int libraryCode) const
{
    return failure(RunFailure::ArchiveOpen, libraryCode, archivePath_);
}

RunOutcome ExtractionRun::unpackEntries(RarUnit::Handle archive)
{
    RarUnit::EntryHeader header;
    for (;;) {
        const int readResult = RarUnit::RARReadHeader(archive, header);
        StartEntry(std::int64_t(header.unpackedSize));
        // After a session end the callbacks refused the library's next call.
        if (SessionEndSignal())
            return sessionEnd();
        if (volumeFailure_)
            return *volumeFailure_;
        if (readResult == RarUnit::EndArchive)
            return {};
        if (readResult != RarUnit::Success) {
            // A broken header or a volume that never came is a failure, not the end.
            return failure(RunFailure::Header, readResult);
        }
        observer_.ShowEntryName(header.fileName);
        continuedEntry_ = header.continuesInNextVolume ? header.fileName : std::string();
        const int processResult = RarUnit::RARProcessFile(archive);
        continuedEntry_.clear();
        if (SessionEndSignal()) {
            // The library removes an entry it gave up, but the run does not
            // rely on it: an entry cut off is never left under its real name.
            // It goes by its stored name, below the destination (the current
            // directory) and nowhere else. Complete entries stay.
            if (processResult != RarUnit::Success)
                removeFileBelowCurrentDirectory(header.fileName);
            return sessionEnd();
        }
        if (volumeFailure_)
            return *volumeFailure_;
        // A failure on an entry that never had data (a folder, an empty file)
        // is passed over.
        if (processResult != RarUnit::Success && entry_.size != 0)
            return failure(RunFailure::Entry, processResult);
    }
}

// The library takes a file cut between blocks for the archive's end, and
// passes over a header whose checksum fails as long as it can use it: the
// last volume's own block chain tells. The volumes before it were checked as
// the library left them.
RunOutcome ExtractionRun::lastVolumeChecked()
{
    const LaterVolume later = laterVolumeIsThere() ? LaterVolume::Present : LaterVolume::Absent;
    return volumeFailureOf(openedVolume_, checkVolume(openedVolume_, later)).value_or(RunOutcome{});
}

void ExtractionRun::StartEntry(std::int64_t size)
{
    entry_ = {size, 0};
    observer_.ShowEntryStart(entry_);
}

int ExtractionRun::ChangeVolume(char *volumeName, int mode)
{
    try {
        if (SessionEndSignal())
            return 0;
        if (mode == RarUnit::VolumeAsk)
            return askForVolume(volumeName);
        if (stopsAtLeftVolume())
            return 0;
        enterVolume(volumeName);
        return 1;
    } catch (const std::exception &error) {
        observer_.ReportException(error);
        return 0;
    } catch (...) {
        return 0;
    }
}

int ExtractionRun::ProcessData(int size)
{
    if (entry_.size == 0)
        entry_.size = 1;
    entry_.percent += double(size) / double(entry_.size) * 100;
    try {
        observer_.ShowEntryProgress(entry_);
    } catch (const std::exception &error) {
        observer_.ReportException(error);
    } catch (...) {
    }
    // 0 has the library give up the entry and remove what it wrote of it.
    return SessionEndSignal() ? 0 : 1;
}

// The library forgets a broken header of a volume once it opens the next one,
// so each volume is checked as the library leaves it, once. A damaged one
// stops the run before anything of the next volume is read.
bool ExtractionRun::stopsAtLeftVolume()
{
    if (!leftVolumeChecked_) {
        volumeFailure_ = volumeFailureOf(openedVolume_, checkVolume(openedVolume_, LaterVolume::Present));
        leftVolumeChecked_ = true;
    }
    return volumeFailure_.has_value();
}

// The library has opened the volume it was handed last.
void ExtractionRun::enterVolume(const std::string &handedName)
{
    // A volume left was let go already, and its descriptor's number may be
    // the new one's.
    if (!leftVolume_)
        volumes_.release(openedVolume_);
    leftVolume_.reset();
    openedVolume_ = handedName;
    leftVolumeChecked_ = false;
    observer_.ShowVolumeEntered(volumes_.pathOf(handedName));
}

// The library asks for every volume after the first (HeldVolumes). The run
// looks where the library would, then in the places the user controls, and
// asks the user only when none holds a volume that follows the one before;
// again after each OK. A volume found is handed back to the library in its
// name buffer. 1 lets the library open it, 0 stops the run.
int ExtractionRun::askForVolume(char *volumeName)
{
    // No disk is asked for after a damaged one.
    if (SessionEndSignal() || stopsAtLeftVolume())
        return 0;
    // A volume handed over that the library still could not open: the user
    // is asked before anything is handed over again.
    bool askFirst = volumes_.release(volumeName);
    const LeftVolume &left = leaveOpenedVolume();
    for (;; askFirst = false) {
        if (!askFirst)
            if (const std::optional<std::string> held = holdNextVolume(left))
                return RarUnit::HandBackVolumeName(volumeName, *held) ? 1 : 0;
        if (observer_.AskForMissingVolume(left.names.primary) == DiskPromptAnswer::Cancelled || SessionEndSignal())
            return 0;
    }
}

// The library has closed the volume it asks to go on from. The run lets go
// of it too, keeping what the search needs of it, so that nothing of the
// program holds its medium while the user swaps it for the next.
const ExtractionRun::LeftVolume &ExtractionRun::leaveOpenedVolume()
{
    if (!leftVolume_) {
        const NextVolumeNames names = namesAfterOpenedVolume();
        // Taken while the medium is still mounted: once the user swaps
        // discs its mount point is gone.
        const std::string inside = pathInsideMedium(names.primary, offeredVolumes());
        leftVolume_ = LeftVolume{names, inside, volumeBefore(openedVolume_, continuedEntry_)};
        volumes_.release(openedVolume_);
    }
    return *leftVolume_;
}

NextVolumeNames ExtractionRun::namesAfterOpenedVolume() const
{
    return nextVolumeNames(volumes_.pathOf(openedVolume_), numbersVolumesByPart(openedVolume_));
}

std::optional<std::string> ExtractionRun::holdNextVolume(const LeftVolume &left)
{
    // Where the library itself looks: beside the volume before. A volume
    // there whose headers are too damaged to tell is left to the library to
    // judge, as it would have opened it itself. A set made where case does
    // not count may have its volumes named in any case.
    for (const std::string &path : {left.names.primary, left.names.alternative})
        if (const std::optional<std::string> held = holdIfItFollows(pathAsStored(path), left.before, true))
            return held;
    // Later volumes may lie beside the first while one came from elsewhere.
    const std::string firstVolumeFolder = std::filesystem::path(archivePath_).parent_path().string();
    const std::optional<std::string> found =
        findVolumeFile(left.inside, offeredVolumes(), firstVolumeFolder, left.before);
    return found ? holdIfItFollows(*found, left.before, false) : std::nullopt;
}

// Checked once held, so that what is checked is what the library reads.
std::optional<std::string> ExtractionRun::holdIfItFollows(const std::string &path, const VolumeBefore &before,
                                                          bool orCannotTell)
{
    const std::optional<std::string> held = volumes_.hold(path);
    if (!held)
        return std::nullopt;
    const Continuation continuation = continuationOf(*held, before);
    if (continuation == Continuation::Follows || (orCannotTell && continuation == Continuation::CannotTell))
        return held;
    volumes_.release(*held);
    return std::nullopt;
}

// Whether the set goes on after the volume the library opened last.
bool ExtractionRun::laterVolumeIsThere() const
{
    const NextVolumeNames names = namesAfterOpenedVolume();
    return isRegularFile(pathAsStored(names.primary)) || isRegularFile(pathAsStored(names.alternative));
}
