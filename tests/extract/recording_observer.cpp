/*
 * Implements the recording observer and runInto. Each Show and Report call only appends to or
 * overwrites the observer's public fields. A disk prompt is recorded, passed to the optional hook,
 * then answered from the queued answers, falling back to Cancelled. runInto makes the destination
 * the current directory for the length of one run.
 */
#include "tests/extract/recording_observer.h"

#include "base/fs.h"
#include "extract/extraction_run.h"

#include <QTest>

void RecordingObserver::ShowEntryName(const std::string &storedName)
{
    entryNames << QString::fromStdString(storedName);
}

void RecordingObserver::ShowVolumeEntered(const std::string &volumePath)
{
    volumesEntered << QString::fromStdString(volumePath);
}

void RecordingObserver::ShowEntryStart(const EntryProgress &entry)
{
    ++entryStarts;
    lastProgress = entry;
}

void RecordingObserver::ShowEntryProgress(const EntryProgress &entry)
{
    lastProgress = entry;
}

void RecordingObserver::ShowArchiveComment(const char *commentBuffer)
{
    comment = QString::fromStdString(commentBuffer);
}

void RecordingObserver::ReportException(const std::exception &)
{
    ++exceptions;
}

DiskPromptAnswer RecordingObserver::AskForMissingVolume(const std::string &volumePath)
{
    prompts << QString::fromStdString(volumePath);
    // The hook runs after the prompt is recorded but before an answer is taken, so a test can
    // restore the volume first.
    if (beforeAnswer)
        beforeAnswer(volumePath);
    // An empty queue answers Cancelled, so tests that queue nothing still get an answer.
    if (answers.empty())
        return DiskPromptAnswer::Cancelled;
    const DiskPromptAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

RunOutcome runInto(const std::string &destination, const std::string &archivePath, RecordingObserver &observer)
{
    // Records the current directory before changing it, so goBack can return there after the run.
    const CurrentDirectoryKeeper before;
    changeDirectory(destination);
    ExtractionRun run(observer, archivePath);
    const RunOutcome outcome = run.Run();
    before.goBack();
    return outcome;
}
