#pragma once

#include "extract/extraction_observer.h"
#include "extract/run_outcome.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <string>

// Stands in for the progress window in tests of the run alone: records what
// the run shows and answers its disk prompts.
class RecordingObserver final : public ExtractionObserver {
public:
    QStringList entryNames;     // as stored
    QStringList volumesEntered; // paths
    QStringList prompts;        // the volumes asked for
    QString comment;
    int entryStarts = 0;
    EntryProgress lastProgress;
    int exceptions = 0;

    // Answers to the disk prompt, in order; Cancel once they run out. Each
    // prompt first calls `beforeAnswer` with the volume asked for, where a
    // test may put the volume back.
    std::deque<DiskPromptAnswer> answers;
    std::function<void(const std::string &volumePath)> beforeAnswer;

    void ShowEntryName(const std::string &storedName) override;
    void ShowVolumeEntered(const std::string &volumePath) override;
    void ShowEntryStart(const EntryProgress &entry) override;
    void ShowEntryProgress(const EntryProgress &entry) override;
    void ShowArchiveComment(const char *commentBuffer) override;
    void ReportException(const std::exception &error) override;
    DiskPromptAnswer AskForMissingVolume(const std::string &volumePath) override;
};

// Runs the archive through the run alone into `destination`, the current
// directory meanwhile, as the folder chooser would make it.
RunOutcome runInto(const std::string &destination, const std::string &archivePath, RecordingObserver &observer);
