#pragma once

#include "extract/rar_unit.h"
#include "release/given_files.h"
#include "release/report.h"

#include <cstddef>
#include <functional>
#include <string>

// How release_check checks the release's archive: the UnRAR library's own
// test of it, entry by entry as `unrar t` runs it, volume after volume (what
// the installer's run meets when it unpacks the same archive, without
// writing anything), and the block walk of every volume that the run does.

// Where the test stopped.
enum class TestStop {
    End,    // at the archive's end: every entry had its turn
    Open,   // the archive did not open
    Header, // reading an entry's header failed
    Entry,  // an entry failed its test
    Left,   // the rest was left untested, as the caller chose
};

struct ArchiveTest {
    TestStop stop = TestStop::Open;
    int code = RarUnit::Success; // the failing call's result
    bool isVolume = false;       // as the main header says
    bool isSolid = false;
    // The volumes opened, the one asked for and missing, a password asked for.
    RarUnit::TestCalls calls;
    // The entry whose test failed; empty where its header could not be read.
    std::string entry;
    // Where the last header read lies: its index in calls.volumesOpened.
    std::size_t entryVolume = 0;
    int entriesTested = 0;
    bool entriesSkipped = false;
};

// What the test does with an entry, by its header and what the test found so far.
enum class EntryTurn { Test, Skip, StopHere };
using EntryChoice = std::function<EntryTurn(const RarUnit::EntryHeader &entry, const ArchiveTest &test)>;

// Tests every entry, or those `choose` picks, up to the first failure.
ArchiveTest testArchive(const std::string &path, const EntryChoice &choose = {});

// The release's archive, as install.ini names it at `settingsWhere`, checked
// as the installer will unpack it among the other usable files: it must be
// the first volume of its set, every volume and entry must pass the
// library's test, and every volume's block headers must hold. Each fault is
// refused in the report.
void checkArchive(const GivenFile &archive, const std::vector<GivenFile> &usableFiles,
                  const std::string &settingsWhere, Report &report);
