#pragma once

#include <cstdint>
#include <exception>
#include <string>

// The current entry's progress, as its bar shows it.
struct EntryProgress {
    // The entry's full unpacked size. Data for an entry of size 0 makes it 1:
    // the bar then stays full, and the entry's failure is reported.
    std::int64_t size = 0;
    double percent = 0;
};

// The user's answer to the disk prompt.
enum class DiskPromptAnswer { Inserted, Cancelled };

// What an extraction run shows as it goes, and the one thing it asks the
// user: the window that shows the run implements it, and makes the words.
// Calls come in the run's order, on the one thread, some from inside the
// library's callbacks. How the run ended is its outcome (run_outcome.h).
class ExtractionObserver {
public:
    // An entry's header was read and its data is about to be unpacked, by
    // the name it is stored under.
    virtual void ShowEntryName(const std::string &storedName) = 0;
    // The library opened a volume after the first: its path.
    virtual void ShowVolumeEntered(const std::string &volumePath) = 0;
    // A header read: the bar starts again at 0.
    virtual void ShowEntryStart(const EntryProgress &entry) = 0;
    // After each block of data the library writes, thousands of times a
    // second: the observer draws, and lets the user's events through, at most
    // once a display frame.
    virtual void ShowEntryProgress(const EntryProgress &entry) = 0;
    // The archive's comment, before the first entry.
    virtual void ShowArchiveComment(const char *commentBuffer) = 0;
    // An error inside one of the library's callbacks, which no exception may
    // leave: the run reports it and answers the library as it would anyway.
    virtual void ReportException(const std::exception &error) = 0;
    // The disk prompt: the next volume is neither where the library looks for
    // it nor anywhere else the run looks.
    virtual DiskPromptAnswer AskForMissingVolume(const std::string &volumePath) = 0;

protected:
    ~ExtractionObserver() = default;
};
