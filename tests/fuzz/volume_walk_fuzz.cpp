// The volume walk (extract/volume_check.h) against the UnRAR library's own
// test of the same bytes: where one says a single volume is whole, the other
// must not find a broken header or a cut, and where the library tests every
// entry without fault, the walk must not call the volume broken or cut.
// The start's reading of the volume's end block from its tail runs over the
// same bytes; it must end without a fault.

#include "extract/volume_check.h"
#include "extract/volume_end.h"
#include "tests/fuzz/memory_file.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#ifndef _UNIX
#define _UNIX // the header does not compile on Linux without it
#endif
#include <unrar/dll.hpp>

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
    HeaderBroken,  // reading a header gave ERAR_BAD_DATA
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
    int code = ERAR_SUCCESS;      // the failing call's result
    const char *where = "open";   // which call gave it
    bool singleVolume = true;     // the main header does not mark a volume
    bool volumeAsked = false;
    bool skipped = false;
    int entriesTested = 0;
};

int CALLBACK onLibraryCall(UINT message, LPARAM userData, LPARAM, LPARAM mode)
{
    auto &test = *reinterpret_cast<LibraryTest *>(userData);
    switch (message) {
    case UCM_CHANGEVOLUME:
    case UCM_CHANGEVOLUMEW:
        if (mode == RAR_VOL_ASK) {
            // No other volume is there: answering "stop" keeps a set from waiting.
            test.volumeAsked = true;
            return -1;
        }
        return 1;
    case UCM_NEEDPASSWORD:
    case UCM_NEEDPASSWORDW:
        return -1;
    default:
        return 1;
    }
}

bool tooLargeToTest(const RARHeaderDataEx &header)
{
    const unsigned long long unpacked = (static_cast<unsigned long long>(header.UnpSizeHigh) << 32) | header.UnpSize;
    return unpacked > MaxTestedBytes || header.DictSize > MaxDictionaryKiB;
}

LibraryVerdict verdictOfFailure(int code, bool fromHeader, const LibraryTest &test)
{
    if (test.volumeAsked || code == ERAR_EOPEN || code == ERAR_EREAD)
        return LibraryVerdict::Cut;
    if (code == ERAR_BAD_DATA)
        return fromHeader ? LibraryVerdict::HeaderBroken : LibraryVerdict::DataBroken;
    if (code == ERAR_BAD_ARCHIVE)
        return fromHeader ? LibraryVerdict::HeaderBroken : LibraryVerdict::Cut;
    return LibraryVerdict::Unknown;
}

// The library's test, as `unrar t` runs it, of every entry in the volume.
LibraryTest testThroughLibrary(const std::string &path)
{
    LibraryTest test;
    RAROpenArchiveDataEx open{};
    open.ArcName = const_cast<char *>(path.c_str());
    open.OpenMode = RAR_OM_EXTRACT;
    open.Callback = onLibraryCall;
    open.UserData = reinterpret_cast<LPARAM>(&test);
    HANDLE archive = RAROpenArchiveEx(&open);
    if (!archive || open.OpenResult != ERAR_SUCCESS) {
        if (archive)
            RARCloseArchive(archive);
        test.code = int(open.OpenResult);
        test.verdict = verdictOfFailure(test.code, true, test);
        return test;
    }
    test.singleVolume = !(open.Flags & ROADF_VOLUME);
    const bool solid = open.Flags & ROADF_SOLID;
    const auto header = std::make_unique<RARHeaderDataEx>();
    for (;;) {
        int result = RARReadHeaderEx(archive, header.get());
        if (result == ERAR_END_ARCHIVE) {
            test.verdict = test.skipped ? LibraryVerdict::Unknown : LibraryVerdict::Passed;
            break;
        }
        if (result != ERAR_SUCCESS) {
            test.code = result;
            test.where = "RARReadHeaderEx";
            test.verdict = verdictOfFailure(result, true, test);
            break;
        }
        const bool skip = tooLargeToTest(*header);
        // Skipping an entry of a solid archive unpacks it all the same.
        if (skip && (solid || (header->Flags & RHDF_SOLID)))
            break;
        test.skipped |= skip;
        result = RARProcessFile(archive, skip ? RAR_SKIP : RAR_TEST, nullptr, nullptr);
        test.entriesTested += skip ? 0 : 1;
        if (result != ERAR_SUCCESS) {
            test.code = result;
            test.where = "RARProcessFile";
            test.verdict = verdictOfFailure(result, false, test);
            break;
        }
    }
    RARCloseArchive(archive);
    return test;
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
//   archive" for these. Finding that is what the walk is for (README, "A
//   damaged download").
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
    return library.volumeAsked && walk == VolumeState::Whole;
}

[[noreturn]] void disagree(const char *rule, VolumeState walk, const LibraryTest &library)
{
    std::fprintf(stderr,
                 "volume walk and UnRAR library disagree: %s\n"
                 "  walk: %s\n  library: %s (%s returned %d; %d entries tested; %s volume%s%s)\n",
                 rule, nameOf(walk), nameOf(library.verdict), library.where, library.code, library.entriesTested,
                 library.singleVolume ? "single" : "split", library.volumeAsked ? ", next volume asked" : "",
                 library.skipped ? ", entries skipped" : "");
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
    if (walk == VolumeState::Whole && library.singleVolume && libraryFindsFault
        && !libraryLooksForNextVolume(library, walk))
        disagree("the walk finds a single volume whole, the library a broken header or a cut", walk, library);

    const bool walkFindsFault = walk == VolumeState::HeaderBroken || walk == VolumeState::Cut;
    if (library.verdict == LibraryVerdict::Passed && walkFindsFault && !libraryTakesCutForEnd(library, walk))
        disagree("the library tests every entry without fault, the walk finds a broken header or a cut", walk,
                 library);
    return 0;
}
