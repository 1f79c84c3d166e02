#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The binding to the UnRAR library: the one place that sees its header. Its
// callers are the extraction run, and the test of an archive that the release
// maker's check and the volume walk's fuzz harness run (release/archive_check.h).
namespace RarUnit {

using Handle = void *;

// The library's published result codes that the run tells apart.
inline constexpr int Success = 0;
inline constexpr int EndArchive = 10;
inline constexpr int NoMemory = 11;
inline constexpr int BadData = 12;
inline constexpr int BadArchive = 13;
inline constexpr int UnknownFormat = 14;
inline constexpr int OpenError = 15;
inline constexpr int CreateError = 16;
inline constexpr int CloseError = 17;
inline constexpr int ReadError = 18;
inline constexpr int WriteError = 19;
inline constexpr int SmallBuffer = 20;
inline constexpr int UnknownError = 21;
inline constexpr int MissingPassword = 22;
inline constexpr int BadPassword = 24;

inline constexpr int VolumeAsk = 0;    // the next volume is missing
inline constexpr int VolumeNotify = 1; // the next volume was opened

// Room in the volume callback's name buffer for a name handed back, its
// terminating zero included. The library's manual allows up to 1024
// characters; this release reads the name back from a 2048-byte buffer.
inline constexpr std::size_t VolumeNameCapacity = 1024;

// Whether `name` fits the name buffer with its terminating zero.
bool FitsVolumeName(const std::string &name);
// Copies `name` into the volume callback's name buffer for the library to
// open; false, the buffer untouched, for a name that does not fit it.
bool HandBackVolumeName(char *volumeName, const std::string &name);

inline constexpr unsigned CommentComplete = 1;

void RARCloseArchive(Handle archive);

// Closes the archive once, when its owner goes, on every way out.
struct ArchiveCloser {
    void operator()(Handle archive) const { RARCloseArchive(archive); }
};
using ArchiveHandle = std::unique_ptr<void, ArchiveCloser>;

struct OpenedArchive {
    ArchiveHandle handle; // none after a failed open: nothing to close
    unsigned openResult = 0;
    unsigned commentState = 0;
    // What its main header says.
    bool isVolume = false;      // one volume of a set
    bool isFirstVolume = false; // the first of its set, where the format says so
    bool isSolid = false;
};

// Tests count the archives closed.
struct CloseSeam {
    int closed = 0;
};
void SetCloseSeam(CloseSeam *seam);

// The library's one callback for all its messages, with the value given to
// RARSetCallback handed back as `userData`.
using Param = long;
using Callback = int (*)(unsigned message, Param userData, Param first, Param second);
void RARSetCallback(Handle archive, Callback callback, Param userData);

// The messages the run answers, by the library's numbers. The volume's:
// `first` is the name buffer, `second` VolumeAsk or VolumeNotify. The data's:
// `first` is the block, `second` its size.
inline constexpr unsigned ChangeVolumeMessage = 0;
inline constexpr unsigned ProcessDataMessage = 1;
// Any other answer lets the library go on.
inline constexpr int StopAnswer = -1;

// The library's call decoded for `Receiver`, reached through the user data:
// its ChangeVolume(char *volumeName, int mode) and ProcessData(int size)
// answer 1 to go on, 0 to stop.
template <class Receiver> int AnswerCall(unsigned message, Param userData, Param first, Param second)
{
    Receiver &receiver = *reinterpret_cast<Receiver *>(userData);
    // No exception may cross the library's frames. The receiver reports its
    // own; one that still gets here stops the library.
    try {
        switch (message) {
        case ChangeVolumeMessage:
            return receiver.ChangeVolume(reinterpret_cast<char *>(first), int(second)) != 0 ? 1 : StopAnswer;
        case ProcessDataMessage:
            return receiver.ProcessData(int(second)) != 0 ? 1 : StopAnswer;
        default:
            // The wide-character twin of each volume message comes first:
            // left unanswered, it is followed by the narrow one. A password
            // buffer left empty gives no password.
            return 0;
        }
    } catch (...) {
        return StopAnswer;
    }
}

// Has the library's calls answered by `receiver` while the archive is open.
template <class Receiver> void SetCallbackReceiver(Handle archive, Receiver &receiver)
{
    RARSetCallback(archive, &AnswerCall<Receiver>, reinterpret_cast<Param>(&receiver));
}

struct EntryHeader {
    std::string fileName;  // as the library gives it, in the locale's encoding
    std::uint64_t unpackedSize = 0;
    bool continuesInNextVolume = false; // its data goes on in the next volume
    unsigned dictionaryKiB = 0;         // what unpacking it takes
    bool solid = false;                 // unpacked after the entries before it
};

// Opens for extraction, with the caller's comment buffer.
OpenedArchive RAROpenArchive(const std::string &archivePath, char *commentBuffer, unsigned commentBufferSize);
// Opens to read the main header, and entry headers without their data.
OpenedArchive RAROpenArchiveToList(const std::string &archivePath);

// What the library tells through its callback while it tests an archive. It
// is answered as `unrar t` would be with nobody there to answer: it goes on
// into each volume it finds, stops where one is missing, and is given no
// password.
struct TestCalls {
    // Every volume opened: the archive by the path it was opened by, the
    // later ones by the library's names for them, in UTF-8.
    std::vector<std::string> volumesOpened;
    std::optional<std::string> missingVolume; // the one it asked for
    bool passwordAsked = false;
};
// Opens to test the entries, the library's calls told to `calls` from the
// open on: encrypted headers ask for a password as they are opened. `calls`
// must outlive the handle.
OpenedArchive RAROpenArchiveToTest(const std::string &archivePath, TestCalls &calls);

// Reads the next entry's header into `header`; asks for no entry comment.
int RARReadHeader(Handle archive, EntryHeader &header);

// What becomes of the entry read last: unpacked under its stored name,
// relative to the current directory; unpacked and checked, written nowhere;
// or passed over.
enum class EntryAction { Extract, Test, Skip };
int RARProcessFile(Handle archive, EntryAction action = EntryAction::Extract);

} // namespace RarUnit
