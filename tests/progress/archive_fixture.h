#pragma once

#include "tests/extract/archives.h"
#include "tests/support/fixtures.h"

#include <QStringList>
#include <memory>
#include <sys/resource.h>

// A release folder with install.ini naming the archive, the window set
// created there, and a destination folder that becomes the current directory
// as the folder chooser would make it.
class ExtractionFixture {
public:
    ExtractionFixture();
    ~ExtractionFixture();

    ScratchFolder release;
    std::string destination; // release/dest
    // Every change the run makes is drawn and every pass of events it offers
    // is taken, unless a test steps the clock itself.
    TestFrameClock frames;
    std::unique_ptr<WindowSet> windows;

    // install.ini naming the archive, then the windows.
    void createWindows(const std::string &archiveName);
    // Shows the progress window as the chooser's "ok" does and clicks "extract".
    void extract();
    // Empties the destination and sets the progress window back as first
    // shown, its link enabled, so one window set serves many runs.
    void prepareAnotherRun();
    // Every text the status line was drawn with, in order.
    QStringList statuses;
    std::string destinationFile(const std::string &name) const { return destination + "/" + name; }

    // How a run ended, as the user sees it.
    // Every entry unpacked, byte for byte.
    void verifyUnpacked(const Contents &contents) const;
    // Those entries and no other file: nothing else, a volume say, was
    // copied into the destination.
    void verifyOnlyUnpacked(const Contents &contents) const;
    // A whole install: the progress window gone with "extract" disabled for
    // good, its volume line naming the last volume, the main window enabled.
    void verifyFinished(const QString &lastVolumeLine) const;
    // A stopped run: the progress window stays with the status, the main
    // window and "extract" disabled; no box was shown but the disk prompt.
    void verifyStoppedWith(const QString &status) const;

private:
    std::unique_ptr<QObject> statusSpy_;
};

// The disk prompt for a missing volume, its text and the whole box.
std::string promptFor(const std::string &volumePath);
ShownMessageBox diskPrompt(const std::string &volumePath);

// Writes beyond the limit fail as on a full disk (for where no tmpfs can be
// mounted); SIGXFSZ is ignored so the write reports the failure instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit before_{};
    void (*previousHandler_)(int) = nullptr;
};
