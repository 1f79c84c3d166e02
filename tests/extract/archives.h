#pragma once

// Archives for the tests, made with the real rar command or written byte by
// byte, and what to read of them.

#include "tests/support/scratch_folder.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>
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
