// The extraction run: every entry of the archive into the current directory.
#include "extract/entry_removal.h"
#include "extract/progress_window.h"
#include "extract/rar_unit.h"
#include "extract/run_messages.h"
#include "extract/volume_check.h"
#include "launcher/main_window.h"
#include "toolkit/session_end.h"

#include <vector>

namespace {
constexpr unsigned CommentBufferSize = 16384;

// After a session end the callbacks refused the library's next call. The
// library removes an entry it gave up, but the run does not rely on it: an
// entry cut off is never left under its real name. Complete entries stay.
void endRunForSessionEnd(RarUnit::Handle archive, const std::string &cutEntry)
{
    if (!cutEntry.empty())
        removeCancelledEntry(cutEntry);
    RarUnit::RARCloseArchive(archive);
    EndProgramForSessionEnd();
}
} // namespace

void TForm4::RunExtraction(const std::string &archivePath)
{
    std::vector<char> comment(CommentBufferSize, '\0');
    const RarUnit::OpenedArchive archive = RarUnit::RAROpenArchive(archivePath, comment.data(), CommentBufferSize);
    if (archive.openResult != RarUnit::Success) {
        ReportOpenError(int(archive.openResult), archivePath);
        return;
    }
    if (archive.commentState == RarUnit::CommentComplete)
        ShowArchiveComment(comment.data());
    OpenedVolume = archivePath;
    VolumeFailure.clear();
    RarUnit::RARSetChangeVolProc(archive.handle, OnVolumeChange);
    RarUnit::RARSetProcessDataProc(archive.handle, OnDataProcessed);

    RarUnit::EntryHeader header;
    for (;;) {
        const int readResult = RarUnit::RARReadHeader(archive.handle, header);
        EntryPercent = 0;
        EntrySize = std::int64_t(header.unpackedSize);
        ProgressBar1->SetPosition(0);
        if (SessionEndSignal()) {
            endRunForSessionEnd(archive.handle, {});
            return;
        }
        if (!VolumeFailure.empty()) {
            StopRun(archive.handle, VolumeFailure);
            return;
        }
        if (readResult == RarUnit::EndArchive)
            break;
        if (readResult != RarUnit::Success) {
            // A broken header or a volume that never came is a failure, not the end.
            StopRun(archive.handle, headerErrorMessage(readResult));
            return;
        }
        ShowStatus("Extracting " + entryNameOf(header.fileName));
        ContinuedEntry = header.continuesInNextVolume ? header.fileName : std::string();
        const int processResult = RarUnit::RARProcessFile(archive.handle);
        ContinuedEntry.clear();
        if (SessionEndSignal()) {
            endRunForSessionEnd(archive.handle, processResult == RarUnit::Success ? std::string() : header.fileName);
            return;
        }
        if (!VolumeFailure.empty()) {
            StopRun(archive.handle, VolumeFailure);
            return;
        }
        // A failure on an entry that never had data (a folder, an empty file)
        // is passed over.
        if (processResult != RarUnit::Success && EntrySize != 0) {
            ReportEntryError(processResult);
            RarUnit::RARCloseArchive(archive.handle);
            return;
        }
    }
    RarUnit::RARCloseArchive(archive.handle);
    // Every entry is whole, yet the session is over all the same.
    EndProgramForSessionEnd();
    // The library takes a file cut between blocks for the archive's end, and
    // passes over a header whose checksum fails as long as it can use it: the
    // last volume's own block chain tells. The volumes before it were checked
    // as the library left them.
    const std::string lastVolumeFailure = volumeStateMessage(checkVolume(OpenedVolume));
    if (!lastVolumeFailure.empty()) {
        ShowStatus(lastVolumeFailure);
        return;
    }
    Hide();
    Form1->SetEnabled(true);
}

void TForm4::StopRun(RarUnit::Handle archive, const std::string &message)
{
    ShowStatus(message);
    RarUnit::RARCloseArchive(archive);
}
