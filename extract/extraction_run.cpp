#include "extract/extraction_run.h"

#include "extract/entry_removal.h"
#include "extract/run_messages.h"
#include "extract/volume_check.h"
#include "extract/volume_search.h"
#include "toolkit/paths.h"
#include "toolkit/session_end.h"

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr unsigned CommentBufferSize = 16384;

// Without opening it: a FIFO of that name must not block the program here.
bool isRegularFile(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

ExtractionRun::ExtractionRun(ExtractionObserver &observer, const std::string &archivePath)
    : observer_(observer)
    , archivePath_(archivePath)
    , openedVolume_(archivePath)
{
}

bool ExtractionRun::Run()
{
    const Ending ending = unpackArchive();
    if (ending == Ending::Stopped)
        return false;
    // After a session end, or when every entry is whole yet the session is
    // over all the same.
    EndProgramForSessionEnd();
    return ending == Ending::AllEntries && lastVolumeHolds();
}

// The archive is open while this runs and closed on every way out of it.
ExtractionRun::Ending ExtractionRun::unpackArchive()
{
    std::vector<char> comment(CommentBufferSize, '\0');
    const RarUnit::OpenedArchive archive = RarUnit::RAROpenArchive(archivePath_, comment.data(), CommentBufferSize);
    if (archive.openResult != RarUnit::Success) {
        observer_.ReportOpenError(int(archive.openResult), archivePath_);
        return Ending::Stopped;
    }
    if (archive.commentState == RarUnit::CommentComplete)
        observer_.ShowArchiveComment(comment.data());
    RarUnit::SetCallbackReceiver(archive.handle.get(), *this);
    return unpackEntries(archive.handle.get());
}

ExtractionRun::Ending ExtractionRun::unpackEntries(RarUnit::Handle archive)
{
    RarUnit::EntryHeader header;
    for (;;) {
        const int readResult = RarUnit::RARReadHeader(archive, header);
        StartEntry(std::int64_t(header.unpackedSize));
        // After a session end the callbacks refused the library's next call.
        if (SessionEndSignal())
            return Ending::SessionEnd;
        if (!volumeFailure_.empty())
            return stop(volumeFailure_);
        if (readResult == RarUnit::EndArchive)
            return Ending::AllEntries;
        if (readResult != RarUnit::Success) {
            // A broken header or a volume that never came is a failure, not the end.
            return stop(headerErrorMessage(readResult));
        }
        observer_.ShowStatus("Extracting " + entryNameOf(header.fileName));
        continuedEntry_ = header.continuesInNextVolume ? header.fileName : std::string();
        const int processResult = RarUnit::RARProcessFile(archive);
        continuedEntry_.clear();
        if (SessionEndSignal()) {
            // The library removes an entry it gave up, but the run does not
            // rely on it: an entry cut off is never left under its real name.
            // Complete entries stay.
            if (processResult != RarUnit::Success)
                removeCancelledEntry(header.fileName);
            return Ending::SessionEnd;
        }
        if (!volumeFailure_.empty())
            return stop(volumeFailure_);
        // A failure on an entry that never had data (a folder, an empty file)
        // is passed over.
        if (processResult != RarUnit::Success && entry_.size != 0) {
            observer_.ReportEntryError(processResult);
            return Ending::Stopped;
        }
    }
}

ExtractionRun::Ending ExtractionRun::stop(const std::string &message)
{
    observer_.ShowStatus(message);
    return Ending::Stopped;
}

// The library takes a file cut between blocks for the archive's end, and
// passes over a header whose checksum fails as long as it can use it: the
// last volume's own block chain tells. The volumes before it were checked as
// the library left them.
bool ExtractionRun::lastVolumeHolds()
{
    const std::string failure = volumeStateMessage(checkVolume(openedVolume_));
    if (failure.empty())
        return true;
    observer_.ShowStatus(failure);
    return false;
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
        observer_.ShowVolumeLine("Unpacking > " + fileNameOf(volumeName));
        openedVolume_ = volumeName;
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
// so each volume is checked as the library leaves it. A damaged one stops the
// run before anything of the next volume is read.
bool ExtractionRun::stopsAtLeftVolume()
{
    volumeFailure_ = volumeStateMessage(checkVolume(openedVolume_));
    return !volumeFailure_.empty();
}

// Looks for the missing volume in the places the user controls before asking
// for it, and again after each OK; a volume found is handed back to the
// library in its name buffer. 1 lets the library open it, 0 stops the run.
int ExtractionRun::askForVolume(char *volumeName)
{
    // No disk is asked for after a damaged one.
    if (SessionEndSignal() || stopsAtLeftVolume())
        return 0;
    const std::string asked = volumeName;
    // Taken while the medium of the volume before is still mounted: once the
    // user swaps discs its mount point is gone.
    const std::string inside = pathInsideMedium(asked, offeredVolumes());
    // Later volumes may lie beside the first while one came from elsewhere.
    const std::string firstVolumeFolder = std::filesystem::path(archivePath_).parent_path().string();
    for (bool prompted = false;; prompted = true) {
        const std::optional<std::string> found =
            findVolumeFile(inside, offeredVolumes(), firstVolumeFolder, {openedVolume_, continuedEntry_});
        // The library asks only after failing to open the name it asks for:
        // handing that name straight back would have it asking for ever.
        if (found && (prompted || *found != asked))
            return RarUnit::HandBackVolumeName(volumeName, *found) ? 1 : 0;
        // After OK the library tries its own place again, beside the volume
        // before, where it looks first whatever the place.
        if (prompted && isRegularFile(asked))
            return 1;
        if (observer_.AskForMissingVolume(asked) == DiskPromptAnswer::Cancelled || SessionEndSignal())
            return 0;
    }
}
