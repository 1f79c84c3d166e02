// The volume walk (extract/volume_check.h) against the UnRAR library's own
// test of the same bytes: where one says a single volume is whole, the other
// must not find a broken header or a cut, and where the library tests every
// entry without fault, the walk must not call the volume broken or cut.
// The start's reading of the volume's end block from its tail runs over the
// same bytes; it must end without a fault.

#include "extract/volume_check.h"
#include "extract/volume_end.h"
#include "release/archive_check.h"
#include "tests/fuzz/memory_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Larger inputs are not tried (the campaign's -max_len): the library
// unpacks what it tests, and that must stay quick.
constexpr std::size_t MaxInputBytes = 1 << 20;
// Entries larger than this, or asking for a larger dictionary, are skipped
// instead of tested, and the library's verdict on the archive is then
// unknown: a header may claim up to 2^63 bytes (or an unknown size, which
// the library reports as nearly that) and a 4 GiB dictionary.
constexpr unsigned long long MaxTestedBytes = 32ull << 20;
constexpr unsigned MaxDictionaryKiB = 32u << 10;

enum class LibraryVerdict {
    Passed,        // every entry tested, the end of the archive reached
    HeaderBroken,  // reading a header gave RarUnit::BadData
    Cut,           // a volume was asked for, or it could not be opened or read
    DataBroken,    // an entry's data failed its test
    Unknown,       // an entry was skipped, or it stopped for another reason
};

const char *nameOf(LibraryVerdict verdict)
{
    switch (verdict) {
    case LibraryVerdict::Passed: return "passed";
    case LibraryVerdict::HeaderBroken: return "header broken";
    case LibraryVerdict::Cut: return "cut";
    case LibraryVerdict::DataBroken: return "data broken";
    case LibraryVerdict::Unknown: return "unknown";
    }
    return "?";
}

const char *nameOf(VolumeState state)
{
    switch (state) {
    case VolumeState::Whole: return "Whole";
    case VolumeState::HeaderBroken: return "HeaderBroken";
    case VolumeState::Cut: return "Cut";
    case VolumeState::LeftToLibrary: return "LeftToLibrary";
    }
    return "?";
}

struct LibraryTest {
    LibraryVerdict verdict = LibraryVerdict::Unknown;
    ArchiveTest test;
};

const char *whereOf(TestStop stop)
{
    switch (stop) {
    case TestStop::Open: return "open";
    case TestStop::Header: return "RARReadHeaderEx";
    case TestStop::Entry: return "RARProcessFile";
    case TestStop::End:
    case TestStop::Left: break;
    }
    return "none";
}

// Entries too large are skipped; in a solid archive skipping one unpacks it
// all the same, so the test stops there.
EntryTurn turnOf(const RarUnit::EntryHeader &entry, const ArchiveTest &test)
{
    if (entry.unpackedSize <= MaxTestedBytes && entry.dictionaryKiB <= MaxDictionaryKiB)
        return EntryTurn::Test;
    return test.isSolid || entry.solid ? EntryTurn::StopHere : EntryTurn::Skip;
}

LibraryVerdict verdictOfFailure(int code, bool fromHeader, const ArchiveTest &test)
{
    if (test.calls.missingVolume || code == RarUnit::OpenError || code == RarUnit::ReadError)
        return LibraryVerdict::Cut;
    if (code == RarUnit::BadData)
        return fromHeader ? LibraryVerdict::HeaderBroken : LibraryVerdict::DataBroken;
    if (code == RarUnit::BadArchive)
        return fromHeader ? LibraryVerdict::HeaderBroken : LibraryVerdict::Cut;
    return LibraryVerdict::Unknown;
}

LibraryVerdict verdictOf(const ArchiveTest &test)
{
    switch (test.stop) {
    case TestStop::End: return test.entriesSkipped ? LibraryVerdict::Unknown : LibraryVerdict::Passed;
    case TestStop::Open:
    case TestStop::Header: return verdictOfFailure(test.code, true, test);
    case TestStop::Entry: return verdictOfFailure(test.code, false, test);
    case TestStop::Left: break;
    }
    return LibraryVerdict::Unknown;
}

// The library's test, as `unrar t` runs it, of every entry in the volume
// (release/archive_check.h, as release_check runs it).
LibraryTest testThroughLibrary(const std::string &path)
{
    LibraryTest library;
    library.test = testArchive(path, turnOf);
    library.verdict = verdictOf(library.test);
    return library;
}

// The documented ways the library and the walk part. Each is kept as an
// input under tests/fuzz/corpus/volume_walk_fuzz/ (named after it) that fails
// the harness without its exception.
//
// - The file's end taken for the archive's end (cut_*): wherever a volume
//   ends, inside a header, inside data the library seeks over or between two
//   blocks, the library's header loop stops there as at an end block and
//   RARReadHeaderEx gives ERAR_END_ARCHIVE. Its message for it,
//   Archive::UnexpEndArcMsg() (arcread.cpp), only logs and sets a warning
//   code the DLL never returns; only a checksum that fails sets BrokenHeader,
//   which it returns as ERAR_BAD_DATA. `unrar t` shows "Unexpected end of
//   archive" for these. Finding that is what the walk is for (docs/releasing.md,
//   "Volumes the program takes, and damaged ones").
bool libraryTakesCutForEnd(const LibraryTest &library, VolumeState walk)
{
    return library.verdict == LibraryVerdict::Passed && walk == VolumeState::Cut;
}

// - A next volume asked for by an archive not marked as a volume
//   (split_after_*): an entry whose header says it goes on in the next
//   volume sends the library there whatever the main header says (`unrar t`:
//   "Cannot find volume x.r00"), and neither it nor the walk reads anything
//   after that entry in this one. A missing volume is the run's disk prompt,
//   not damage in this file.
bool libraryLooksForNextVolume(const LibraryTest &library, VolumeState walk)
{
    return library.test.calls.missingVolume && walk == VolumeState::Whole;
}

[[noreturn]] void disagree(const char *rule, VolumeState walk, const LibraryTest &library)
{
    const ArchiveTest &test = library.test;
    std::fprintf(stderr,
                 "volume walk and UnRAR library disagree: %s\n"
                 "  walk: %s\n  library: %s (%s returned %d; %d entries tested; %s volume%s%s)\n",
                 rule, nameOf(walk), nameOf(library.verdict), whereOf(test.stop), test.code, test.entriesTested,
                 test.isVolume ? "split" : "single", test.calls.missingVolume ? ", next volume asked" : "",
                 test.entriesSkipped ? ", entries skipped" : "");
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > MaxInputBytes)
        return 0;
    const MemoryFile volume(data, size);
    const VolumeState walk = checkVolume(volume.path());
    setEndOf(volume.path());
    const LibraryTest library = testThroughLibrary(volume.path());

    const bool libraryFindsFault =
        library.verdict == LibraryVerdict::HeaderBroken || library.verdict == LibraryVerdict::Cut;
    if (walk == VolumeState::Whole && !library.test.isVolume && libraryFindsFault
        && !libraryLooksForNextVolume(library, walk))
        disagree("the walk finds a single volume whole, the library a broken header or a cut", walk, library);

    const bool walkFindsFault = walk == VolumeState::HeaderBroken || walk == VolumeState::Cut;
    if (library.verdict == LibraryVerdict::Passed && walkFindsFault && !libraryTakesCutForEnd(library, walk))
        disagree("the library tests every entry without fault, the walk finds a broken header or a cut", walk,
                 library);
    return 0;
}
