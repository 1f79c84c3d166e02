#pragma once

#include "tests/support/fixtures.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>
#include <sys/resource.h>
#include <map>
#include <memory>

// Files to pack: stored name -> content.
using Contents = std::map<std::string, QByteArray>;

QByteArray randomBytes(int size, unsigned seed);
QByteArray textBytes(int size);
QByteArray readBytes(const std::string &path);

// Packs the contents with the real rar command into the release folder;
// returns the archive's file name as rar wrote it (the first volume's for -v).
std::string packArchive(const ScratchFolder &release, const std::string &name, const Contents &contents,
                        const QStringList &rarOptions = {});
// Runs rar with the given arguments in the release folder.
void runRar(const ScratchFolder &release, const QStringList &arguments);
// An archive with no entries: rar removes an emptied archive, so the entries
// are cut out of a real one, leaving its main and end headers.
void stripEntries(const std::string &archivePath);

// A RAR 5 volume's blocks in order, the end block last: where each starts,
// where its header ends and where its data ends, and its type.
struct Rar5Block {
    qsizetype start = 0;
    qsizetype headerEnd = 0;
    qsizetype end = 0;
    quint64 type = 0;
};
inline constexpr quint64 Rar5FileBlock = 2;
inline constexpr quint64 Rar5ServiceBlock = 3;
QList<Rar5Block> rar5Blocks(const QByteArray &volume);

// Every text the run may leave on the status line when it stops.
QSet<QString> runMessages(const std::string &archivePath);

// A RAR 4 archive of stored files, written byte by byte: the rar here makes
// RAR 5 only, and `unrar t` accepts what this writes. Names may hold "/".
struct OldFormatOptions {
    bool endBlock = true;          // RAR 1.5 to 4 could leave it out
    bool encryptedHeaders = false; // the main header's flag only
    bool largeSizes = false;       // 64-bit size fields in every file header
    quint32 highPackSize = 0;      // the packed size's upper half in those
    quint8 brokenBlock = 0;        // a short block of this type after the main header, its checksum wrong
    bool volumeOfSet = false;      // the main header's flag: one volume of a set
    bool moreVolumes = false;      // the end block's flag: the next volume follows
    bool numberedByPart = false;   // the main header's flag: name.partN.rar
};
// One block of such an archive: its checksum, type, flags and size, then `rest`.
QByteArray oldFormatHeader(quint8 type, quint16 flags, const QByteArray &rest);
QByteArray oldFormatArchive(const Contents &contents, const OldFormatOptions &options = {});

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
