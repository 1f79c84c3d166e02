/*
 * Builds and inspects the archives the extraction tests run against: repeatable file contents, RAR
 * 5 archives packed by the rar command, and RAR 4 archives of stored files written byte by byte.
 * packArchive writes the contents into a source folder and runs rar from there. rar5Blocks walks a
 * volume's block chain for stripEntries, which keeps only the non-entry blocks. oldFormatArchive
 * frames every block it writes through oldFormatHeader. runMessages gathers each status text a
 * stopped run may show, so tests can check the last one against it. Failures of rar or of a
 * rewrite stop the test run through qFatal.
 */
#include "tests/extract/archives.h"

#include "extract/rar_unit.h"
#include "extract/run_messages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <set>
#include <unistd.h>

QByteArray randomBytes(int size, unsigned seed)
{
    // A seeded generator yields the same sequence each time, so a given seed always gives the same
    // bytes.
    QRandomGenerator generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

QByteArray textBytes(int size)
{
    QByteArray text;
    // Appends whole numbered CRLF lines until the size is reached, then trims the last one; a size
    // of zero gives an empty array.
    for (int line = 0; text.size() < size; ++line)
        text += "Line " + QByteArray::number(line) + " of the installer's test text.\r\n";
    return text.left(size);
}

QByteArray readBytes(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    // The marker text lets a missing file fail a comparison even against empty expected content.
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

void runRar(const ScratchFolder &release, const QStringList &arguments)
{
    QProcess rar;
    rar.setWorkingDirectory(QString::fromStdString(release.path()));
    rar.start("rar", arguments);
    // Waits up to two minutes; a timeout or a nonzero exit aborts with rar's output.
    if (!rar.waitForFinished(120000) || rar.exitCode() != 0)
        qFatal("rar %s failed: %s", qPrintable(arguments.join(' ')), rar.readAll().constData());
}

std::string packArchive(const ScratchFolder &release, const std::string &name, const Contents &contents,
                        const QStringList &rarOptions)
{
    // Entries are written under source-<name> and rar runs inside that folder, so each entry is
    // stored under its own relative path, "/" included.
    const std::string source = "source-" + name;
    QStringList names;
    for (const auto &[entry, bytes] : contents) {
        release.makeFolder(source + "/" + QFileInfo(QString::fromStdString(entry)).path().toStdString());
        release.write(source + "/" + entry, bytes.toStdString());
        names << QString::fromStdString(entry);
    }
    QProcess rar;
    rar.setWorkingDirectory(QString::fromStdString(release.file(source)));
    // -ma5 forces the RAR 5 format that rar5Blocks and stripEntries parse; caller options go
    // before the archive name and the entry list.
    rar.start("rar", QStringList{"a", "-idq", "-ma5"} + rarOptions
                         + QStringList{QString::fromStdString(release.file(name))} + names);
    if (!rar.waitForFinished(120000) || rar.exitCode() != 0)
        qFatal("rar failed for %s: %s", name.c_str(), rar.readAll().constData());
    const QString base = QString::fromStdString(name).chopped(4); // without ".rar"
    // With a volume option rar writes base.partN.rar instead of the plain name; e.g. "game.rar"
    // gives the pattern "game.part*.rar", and the name-sorted first match is the first volume.
    const QStringList volumes = QDir(QString::fromStdString(release.path())).entryList({base + ".part*.rar"}, QDir::Files, QDir::Name);
    return volumes.isEmpty() ? name : volumes.first().toStdString();
}

namespace {

// Seven bits per byte, lowest group first, and a set high bit means another byte follows: 0x85
// 0x01 gives 5 | 1 << 7 = 133. Running off the end returns what was read so far.
quint64 readVint(const QByteArray &bytes, qsizetype &at)
{
    quint64 value = 0;
    for (int shift = 0; at < bytes.size(); shift += 7) {
        const auto byte = quint8(bytes[at++]);
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    return value;
}

} // namespace

QList<Rar5Block> rar5Blocks(const QByteArray &volume)
{
    const qsizetype signatureSize = 8;
    QList<Rar5Block> blocks;
    // Each block is a 4-byte CRC, a header size counted from just after that field, then type and
    // flags; flag 1 adds an extra-area size and flag 2 a data size, whose data follows the header.
    for (qsizetype at = signatureSize; at < volume.size();) {
        Rar5Block block;
        block.start = at;
        at += 4; // header CRC
        const quint64 headerSize = readVint(volume, at);
        block.headerEnd = at + qsizetype(headerSize);
        block.type = readVint(volume, at);
        const quint64 flags = readVint(volume, at);
        if (flags & 1)
            readVint(volume, at); // extra area size
        const quint64 dataSize = flags & 2 ? readVint(volume, at) : 0;
        block.end = block.headerEnd + qsizetype(dataSize);
        blocks.append(block);
        // Type 5 ends the volume; anything after it is not walked.
        if (block.type == 5) // the end of the volume
            break;
        at = block.end;
    }
    return blocks;
}

void stripEntries(const std::string &archivePath)
{
    const QByteArray archive = readBytes(archivePath);
    // Every kept block is copied whole, header and data, after the signature; file and service
    // blocks are dropped with their data.
    QByteArray kept = archive.left(8); // the signature
    for (const Rar5Block &block : rar5Blocks(archive))
        if (block.type != Rar5FileBlock && block.type != Rar5ServiceBlock)
            kept += archive.mid(block.start, block.end - block.start);
    QFile out(QString::fromStdString(archivePath));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(kept) != kept.size())
        qFatal("cannot rewrite %s", archivePath.c_str());
}

QSet<QString> runMessages(const std::string &archivePath)
{
    QSet<QString> messages{UnexpectedEndMessage};
    // Walks every code from NoMemory to BadPassword, taking the open, entry and header texts for
    // each; the set drops any repeated text.
    for (int code = RarUnit::NoMemory; code <= RarUnit::BadPassword; ++code)
        messages << QString::fromStdString(openErrorMessage(code, archivePath))
                 << QString::fromStdString(entryErrorMessage(code))
                 << QString::fromStdString(headerErrorMessage(code));
    return messages;
}

namespace {

quint32 crc32Of(const QByteArray &bytes)
{
    // Reflected CRC-32 with all-ones start and final inversion; 0u - (crc & 1) is all ones only
    // when the low bit is set, so the polynomial is applied without a branch.
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

void appendLittleEndian(QByteArray &bytes, quint64 value, int width)
{
    // Low byte first; bits beyond width bytes are dropped.
    for (int i = 0; i < width; ++i)
        bytes += char(value >> (8 * i));
}

} // namespace

// The checksum is the low half of the CRC32 of what follows it.
QByteArray oldFormatHeader(quint8 type, quint16 flags, const QByteArray &rest)
{
    QByteArray header;
    appendLittleEndian(header, type, 1);
    appendLittleEndian(header, flags, 2);
    // The size counts the 7 fixed bytes (checksum, type, flags, size) plus the rest: 6 bytes of
    // rest give 13.
    appendLittleEndian(header, 7 + rest.size(), 2);
    header += rest;
    QByteArray block;
    appendLittleEndian(block, crc32Of(header) & 0xFFFF, 2);
    return block + header;
}

QByteArray oldFormatArchive(const Contents &contents, const OldFormatOptions &options)
{
    const quint16 longBlock = 0x8000, largeSizes = 0x0100, encryptedHeaders = 0x0080;
    // The explicit length keeps the signature's trailing zero byte.
    QByteArray archive("Rar!\x1A\x07\x00", 7);
    // Main header and end block both use bit 0x0001, with different meanings in each.
    const quint16 volumeOfSet = 0x0001, nextVolume = 0x0001, numberedByPart = 0x0010;
    archive += oldFormatHeader(0x73, quint16((options.encryptedHeaders ? encryptedHeaders : 0)
                                             | (options.volumeOfSet ? volumeOfSet : 0)
                                             | (options.numberedByPart ? numberedByPart : 0)),
                               QByteArray(6, '\0'));
    if (options.brokenBlock) {
        // Six zero bytes: as long as an old comment block's own fields.
        QByteArray block = oldFormatHeader(options.brokenBlock, 0, QByteArray(6, '\0'));
        // Flipping one bit of the stored checksum makes it disagree with the CRC of the block.
        block[0] = char(block[0] ^ 0x01);
        archive += block;
    }
    for (const auto &[name, data] : contents) {
        // Stored names use backslash separators.
        const QByteArray storedName = QByteArray::fromStdString(name).replace('/', '\\');
        QByteArray fields;
        appendLittleEndian(fields, data.size(), 4);  // packed size
        appendLittleEndian(fields, data.size(), 4);  // unpacked size
        appendLittleEndian(fields, 0, 1);            // made on MS-DOS
        appendLittleEndian(fields, crc32Of(data), 4);
        appendLittleEndian(fields, 0x5A210000, 4);   // 2025-01-01 00:00
        appendLittleEndian(fields, 20, 1);           // RAR 2.0 unpacks it
        appendLittleEndian(fields, 0x30, 1);         // stored
        appendLittleEndian(fields, storedName.size(), 2);
        appendLittleEndian(fields, 0x20, 4);         // archive attribute
        if (options.largeSizes) {
            // The upper halves: packed from the option, unpacked always zero.
            appendLittleEndian(fields, options.highPackSize, 4);
            appendLittleEndian(fields, 0, 4);
        }
        const quint16 flags = longBlock | (options.largeSizes ? largeSizes : 0);
        // Each stored file's data follows its header unchanged.
        archive += oldFormatHeader(0x74, flags, fields + storedName) + data;
    }
    if (options.endBlock)
        archive += oldFormatHeader(0x7B, quint16(0x4000 | (options.moreVolumes ? nextVolume : 0)), {});
    return archive;
}
