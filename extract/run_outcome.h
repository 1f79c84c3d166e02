#pragma once

#include "extract/volume_state.h"

#include <string>

// How a run ended.
enum class RunEnding {
    AllEntries, // every entry whole, and the last volume holds
    Failed,     // stopped on the failure the outcome tells
    SessionEnd, // stopped for the session's end; complete entries stay
};

// What stopped a failed run.
enum class RunFailure {
    None,
    ArchiveOpen,   // the archive did not open (or is no regular file)
    CommentBroken, // its comment is damaged: nothing was written
    Header,        // reading the next header failed
    Entry,         // unpacking an entry with data failed
    Volume,        // a volume's block headers do not hold
};

// What a run tells its window once it is over: the window turns it into
// words (run_messages.h) and decides what becomes of the program.
struct RunOutcome {
    RunEnding ending = RunEnding::AllEntries;
    RunFailure failure = RunFailure::None;
    // The library's result code, for the failures of its calls (archive
    // open, header, entry).
    int libraryCode = 0;
    // How the volume failed, for a volume failure.
    VolumeState volumeState = VolumeState::Whole;
    // The volume concerned: the archive as named for an open failure, the
    // damaged volume for a volume failure.
    std::string volume;

    bool whole() const { return ending == RunEnding::AllEntries; }
};
