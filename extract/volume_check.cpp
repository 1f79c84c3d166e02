#include "extract/volume_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using Offset = std::uint64_t;

// The library keeps positions in a volume as signed 64-bit numbers.
constexpr Offset LargestOffset = Offset(std::numeric_limits<std::int64_t>::max());

// `at` moved on by `length` bytes; none where that passes the largest
// position the library can hold. Every step of a walk goes through here, so a
// crafted size can neither wrap an offset round nor stand a walk still.
std::optional<Offset> advanced(Offset at, Offset length)
{
    if (at > LargestOffset || length > LargestOffset - at)
        return std::nullopt;
    return at + length;
}

constexpr std::string_view SignatureStart{"Rar!\x1A\x07", 6};
constexpr std::string_view Rar14Signature{"RE~^", 4};
// A RAR 1.4 signature behind a stub counts only with this mark at 28, where
// the library read more than 31 bytes after its first 7.
constexpr std::string_view Rar14SfxMark{"RSFX", 4};
constexpr std::size_t Rar14SfxMarkAt = 28;
constexpr std::size_t Rar14SfxCheckAbove = 31;
constexpr std::string_view Rar5Signature{"Rar!\x1A\x07\x01\x00", 8};
constexpr std::string_view Rar4Signature{"Rar!\x1A\x07\x00", 7}; // RAR 1.5 to 4
// Behind a self-extracting stub the library looks for the signature in the
// 2 MiB read after its first 7 bytes, but the last 16 (measured with unrar
// 6.2); beyond, it does not open.
constexpr std::size_t SignatureSearchBytes = (2 << 20) - 16;

// RAR 5: CRC32, then header size, type, flags, extra area size and data size
// as variable-length integers. The library reads a header's first 7 bytes
// (the CRC and up to 3 bytes of size), then the rest.
constexpr std::size_t Rar5FirstRead = 7;
constexpr std::size_t Rar5CrcBytes = 4;
constexpr Offset Rar5MaxHeaderSize = 2 << 20;
constexpr std::uint64_t Rar5MainHeader = 1;
constexpr std::uint64_t Rar5ServiceHeader = 3;
constexpr std::uint64_t Rar5EncryptionHeader = 4;
constexpr std::uint64_t Rar5EndOfArchive = 5;
constexpr std::uint64_t Rar5HasExtraArea = 0x0001;
constexpr std::uint64_t Rar5HasDataArea = 0x0002;
constexpr std::uint64_t Rar5SplitBefore = 0x0008;
constexpr std::uint64_t Rar5SplitAfter = 0x0010;
constexpr std::uint64_t Rar5FileHeader = 2;
constexpr std::uint64_t Rar5VolumeNumber = 0x0002; // a main header flag
constexpr std::uint64_t Rar5Locator = 1;           // a main header extra record
constexpr std::uint64_t Rar5LocatorQuickOpen = 0x0001;
constexpr std::uint64_t Rar5FileTime = 0x0002;     // file and service header flags
constexpr std::uint64_t Rar5FileCrc = 0x0004;
constexpr std::string_view QuickOpenName = "QO";
constexpr std::string_view CommentName = "CMT";
constexpr std::uint64_t Rar5CompressionMethod = 0x0380; // 0: stored
// rar keeps comments well under this; a longer one is left to the library.
constexpr Offset LargestCheckedComment = 1 << 20;

// RAR 4: CRC16, type, flags and size; ADD_SIZE follows at 7 in long blocks,
// where file and service headers keep their packed size; HIGH_PACK_SIZE at 32
// in those headers when the file is large.
constexpr std::size_t Rar4ShortHead = 7;
constexpr std::size_t Rar4AddSizeEnd = 11;
constexpr std::size_t Rar4HighPackSizeAt = 32;
constexpr std::size_t Rar4OldMainHead = 13; // also an old comment block's size
constexpr std::uint8_t Rar4MainHeader = 0x73;
constexpr std::uint8_t Rar4FileHeader = 0x74;
constexpr std::uint8_t Rar4CommentHeader = 0x75;
constexpr std::uint8_t Rar4AuthenticityHeader = 0x76;
constexpr std::uint8_t Rar4SignatureHeader = 0x79;
constexpr std::uint8_t Rar4ServiceHeader = 0x7A;
constexpr std::uint8_t Rar4EndOfArchive = 0x7B;
constexpr unsigned Rar4MainComment = 0x0002;      // a main header flag
constexpr unsigned Rar4EncryptedHeaders = 0x0080; // a main header flag
constexpr unsigned Rar4LargeFile = 0x0100;        // a file and service header flag
constexpr unsigned Rar4SplitBefore = 0x0001;      // a file and service header flag
constexpr unsigned Rar4SplitAfter = 0x0002;       // a file and service header flag
constexpr std::size_t Rar4NameSizeAt = 26;
constexpr unsigned Rar4RecoverySpace = 0x0004;    // an end block flag
constexpr std::size_t Rar4RecoverySpaceBytes = 7;
constexpr unsigned Rar4LongBlock = 0x8000;
constexpr unsigned Rar4Volume = 0x0001;           // a main header flag
constexpr unsigned Rar4NewNumbering = 0x0010;     // a main header flag: name.partN.rar

constexpr std::array<std::uint32_t, 256> Crc32Table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        table[i] = crc;
    }
    return table;
}();

std::uint32_t crc32Of(std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes)
        crc = Crc32Table[(crc ^ std::uint8_t(byte)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// A volume read in large chunks: walking thousands of small entries asks for
// a few bytes at a time, mostly close together.
class VolumeFile {
public:
    explicit VolumeFile(const std::string &path)
        : file_(path, std::ios::binary | std::ios::ate)
        , size_(file_ ? Offset(file_.tellg()) : 0)
    {
    }

    Offset size() const { return size_; }
    Offset bytesAfter(Offset offset) const { return offset < size_ ? size_ - offset : 0; }

    // Up to `count` bytes from `offset`, fewer where the file ends first.
    std::string bytesAt(Offset offset, std::size_t count)
    {
        if (offset >= size_)
            return {};
        if (offset < chunkStart_ || offset + count > chunkStart_ + chunk_.size())
            readChunk(offset, count);
        const Offset skip = offset - chunkStart_;
        return chunk_.substr(std::size_t(skip), count);
    }

private:
    static constexpr std::size_t ChunkBytes = 64 << 10;

    void readChunk(Offset offset, std::size_t count)
    {
        chunk_.resize(std::max(count, ChunkBytes));
        file_.clear();
        file_.seekg(std::streamoff(offset));
        file_.read(chunk_.data(), std::streamsize(chunk_.size()));
        chunk_.resize(std::size_t(file_.gcount()));
        chunkStart_ = offset;
    }

    std::ifstream file_;
    Offset size_;
    std::string chunk_;
    Offset chunkStart_ = 0;
};

// Little-endian fields and variable-length integers (7 bits a byte, low bits
// first, the high bit marking a byte that is not the last) read in order.
// A field past the end reads as none.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes, std::size_t at = 0)
        : bytes_(bytes)
        , at_(at)
    {
    }

    std::size_t position() const { return at_; }
    std::size_t left() const { return at_ < bytes_.size() ? bytes_.size() - at_ : 0; }
    void moveTo(std::size_t at) { at_ = at; }

    std::optional<Offset> vint()
    {
        Offset value = 0;
        for (int shift = 0; at_ < bytes_.size() && shift < 64; shift += 7) {
            const auto byte = std::uint8_t(bytes_[at_++]);
            value |= Offset(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return value;
        }
        return std::nullopt;
    }

    std::optional<Offset> fixed(std::size_t width)
    {
        if (left() < width)
            return std::nullopt;
        Offset value = 0;
        for (std::size_t i = width; i-- > 0;)
            value = value << 8 | std::uint8_t(bytes_[at_ + i]);
        at_ += width;
        return value;
    }

    std::string_view take(std::size_t count)
    {
        const std::string_view taken = bytes_.substr(std::min(at_, bytes_.size()), count);
        at_ += count;
        return taken;
    }

private:
    std::string_view bytes_;
    std::size_t at_;
};

// ---- RAR 5 --------------------------------------------------------------

struct FirstEntry {
    std::string name; // with "/" between folders
    bool continued = false;
};

// What a volume's headers say of its place in a set: its number (RAR 5
// only; 0 for the first volume) and its first entry.
struct VolumeStart {
    bool isRar = false; // a RAR signature at its start
    std::optional<Offset> number;
    std::optional<FirstEntry> firstEntry;
    // RAR 5 always numbers its volumes name.partN.rar; RAR 1.5 to 4 only
    // when its main header says so, name.rar, name.r00 ... otherwise.
    bool newNumbering = true;
};

struct Rar5Block {
    Offset start = 0;
    std::string header; // CRC, size and the rest, as read
    std::uint64_t type = 0;
    std::uint64_t flags = 0;
    std::size_t fieldsAt = 0; // the first field after the data size
    Offset extraSize = 0;
    Offset dataSize = 0;
    Offset end = 0; // past its data
    std::string_view extraArea() const
    {
        return std::string_view(header).substr(header.size() - std::size_t(extraSize));
    }
};

// What reading one block header came to.
struct Rar5Read {
    VolumeState problem = VolumeState::Whole; // Whole: the block was read
    Rar5Block block;
};

// rar's quick-open record: copies of the volume's block headers, kept near
// its end. Once the main header names it, the library reads every piece of
// a header that a copy covers from that copy, and the rest from the file; a
// copy whose own checksum fails is passed over, and a copy whose sizes cannot
// hold ends the copies (qopen.cpp in unrar 6.2).
class QuickOpenCopies {
public:
    // The record's block starts at `recordStart`; its copies, `dataSize`
    // bytes of them, at `dataStart`.
    void load(VolumeFile &file, Offset recordStart, Offset dataStart, Offset dataSize)
    {
        const std::string data = file.bytesAt(dataStart, std::size_t(std::min(dataSize, file.bytesAfter(dataStart))));
        for (std::size_t at = 0; data.size() - at >= Rar5FirstRead;) {
            FieldReader first(std::string_view(data).substr(at, Rar5FirstRead), Rar5CrcBytes);
            const auto recordSize = first.vint();
            if (!recordSize || *recordSize == 0)
                return;
            const std::size_t sizeBytes = first.position() - Rar5CrcBytes;
            const Offset recordEnd = at + Rar5CrcBytes + sizeBytes + *recordSize;
            if (recordEnd < at + Rar5FirstRead || recordEnd > data.size())
                return;
            const std::string_view record = std::string_view(data).substr(at, std::size_t(recordEnd - at));
            at = std::size_t(recordEnd);
            if (crc32Of(record.substr(Rar5CrcBytes)) != FieldReader(record).fixed(4))
                continue;
            FieldReader fields(record, Rar5CrcBytes + sizeBytes);
            const auto flags = fields.vint();
            const auto offset = fields.vint();
            const auto headerSize = fields.vint();
            if (!flags || !offset || !headerSize || *headerSize > Rar5MaxHeaderSize)
                continue;
            // Offsets count back from the record's own block; one from before
            // the file's start holds no header the library reads.
            if (*offset > recordStart)
                continue;
            std::string header(fields.take(std::size_t(*headerSize)));
            header.resize(std::size_t(*headerSize), '\0');
            copies_.push_back({recordStart - *offset, std::move(header)});
        }
    }

    // The copy that holds all `count` bytes from `offset`, if any: the first
    // copy that ends past `offset`, as the library finds them going through
    // them in order. The walk only reads forward, and so does the library.
    std::optional<std::string_view> covering(Offset offset, std::size_t count)
    {
        while (next_ < copies_.size() && copies_[next_].start + copies_[next_].header.size() <= offset)
            ++next_;
        if (next_ == copies_.size())
            return std::nullopt;
        const Copy &copy = copies_[next_];
        if (offset < copy.start || offset + count > copy.start + copy.header.size())
            return std::nullopt;
        return std::string_view(copy.header).substr(std::size_t(offset - copy.start), count);
    }

private:
    struct Copy {
        Offset start;
        std::string header;
    };
    std::vector<Copy> copies_;
    std::size_t next_ = 0;
};

class Rar5Walk {
public:
    explicit Rar5Walk(VolumeFile &file)
        : file_(file)
    {
    }

    VolumeState from(Offset at)
    {
        for (bool first = true;; first = false) {
            const Rar5Read read = readBlock(at, true);
            if (read.problem != VolumeState::Whole)
                return read.problem;
            const Rar5Block &block = read.block;
            if (block.type == Rar5EncryptionHeader)
                return VolumeState::LeftToLibrary;
            // The library takes the first block for the main header, whatever
            // its type says (it reports a damaged one and reads on after it).
            if (first && block.type == Rar5MainHeader) {
                if (const VolumeState copies = loadQuickOpenCopies(block); copies != VolumeState::Whole)
                    return copies;
            }
            // What follows the end block is not read, as by the library.
            if (!first && block.type == Rar5EndOfArchive)
                return VolumeState::Whole;
            if (file_.bytesAfter(block.start + block.header.size()) < block.dataSize)
                return VolumeState::Cut;
            if (!first && continuesInNextVolume(block))
                return VolumeState::Whole;
            at = block.end;
        }
    }

    // The volume's number from its main header, and its first file header:
    // its entry's name and whether it goes on from the volume before.
    VolumeStart start(Offset at)
    {
        VolumeStart start;
        for (;;) {
            const Rar5Read read = readBlock(at, false);
            if (read.problem != VolumeState::Whole || read.block.type == Rar5EndOfArchive
                || read.block.type == Rar5EncryptionHeader)
                return start;
            if (read.block.type == Rar5MainHeader && !start.number)
                start.number = numberOf(read.block);
            if (read.block.type == Rar5FileHeader) {
                start.firstEntry = entryOf(read.block);
                return start;
            }
            at = read.block.end;
        }
    }

    // The archive comment is the service block right after the main header.
    // A stored one is checked here; a compressed one is the library's.
    bool commentIsBroken(Offset at)
    {
        const Rar5Read main = readBlock(at, false);
        if (main.problem != VolumeState::Whole || main.block.type != Rar5MainHeader)
            return false;
        const Rar5Read next = readBlock(main.block.end, false);
        const Rar5Block &comment = next.block;
        if (next.problem != VolumeState::Whole || comment.type != Rar5ServiceHeader)
            return false;
        const auto fields = fileFieldsOf(comment);
        if (!fields || fields->name != CommentName || !fields->stored || !fields->dataCrc
            || comment.dataSize != fields->unpackedSize || comment.dataSize > LargestCheckedComment)
            return false;
        const std::string data = file_.bytesAt(comment.start + comment.header.size(), std::size_t(comment.dataSize));
        // A comment cut short is a cut volume, which the walk tells.
        return data.size() == comment.dataSize && crc32Of(data) != *fields->dataCrc;
    }

private:
    // The main header's volume number; the first volume has none.
    static std::optional<Offset> numberOf(const Rar5Block &main)
    {
        FieldReader fields(main.header, main.fieldsAt);
        const auto archiveFlags = fields.vint();
        if (!archiveFlags)
            return std::nullopt;
        return (*archiveFlags & Rar5VolumeNumber) ? fields.vint() : Offset(0);
    }

    static std::optional<FirstEntry> entryOf(const Rar5Block &block)
    {
        const auto fields = fileFieldsOf(block);
        if (!fields)
            return std::nullopt;
        return FirstEntry{fields->name, bool(block.flags & Rar5SplitBefore)};
    }

    // The fields of a file or service header that the walk needs.
    struct FileFields {
        Offset unpackedSize = 0;
        std::string name;
        std::optional<std::uint32_t> dataCrc;
        bool stored = false; // not compressed
    };

    static std::optional<FileFields> fileFieldsOf(const Rar5Block &block)
    {
        FieldReader fields(block.header, block.fieldsAt);
        const auto fileFlags = fields.vint();
        const auto unpackedSize = fields.vint();
        if (!fileFlags || !unpackedSize || !fields.vint()) // attributes
            return std::nullopt;
        fields.take((*fileFlags & Rar5FileTime) ? 4 : 0);
        const auto dataCrc = (*fileFlags & Rar5FileCrc) ? fields.fixed(4) : std::nullopt;
        const auto compression = fields.vint();
        const auto hostSystem = fields.vint();
        const auto nameSize = fields.vint();
        if (!compression || !hostSystem || !nameSize)
            return std::nullopt;
        FileFields file{*unpackedSize, std::string(fields.take(std::size_t(*nameSize))), std::nullopt,
                        (*compression & Rar5CompressionMethod) == 0};
        if (dataCrc)
            file.dataCrc = std::uint32_t(*dataCrc);
        return file;
    }

    // The library goes from an entry's data that continues in the next volume
    // straight to that volume: what follows it here (the quick-open record,
    // the end block) is never read.
    static bool continuesInNextVolume(const Rar5Block &block)
    {
        const bool holdsFile = block.type == Rar5FileHeader || block.type == Rar5ServiceHeader;
        return holdsFile && (block.flags & Rar5SplitAfter);
    }

    // The bytes the library gets for one of its reads: from a copy that holds
    // them all, or from the file.
    std::string bytesAt(Offset offset, std::size_t count, bool throughCopies)
    {
        if (throughCopies)
            if (const auto copy = copies_.covering(offset, count))
                return std::string(*copy);
        return file_.bytesAt(offset, count);
    }

    Rar5Read readBlock(Offset at, bool throughCopies)
    {
        Rar5Read read;
        Rar5Block &block = read.block;
        block.start = at;
        block.header = bytesAt(at, Rar5FirstRead, throughCopies);
        if (block.header.size() < Rar5FirstRead)
            return {VolumeState::Cut, {}};
        FieldReader size(block.header, Rar5CrcBytes);
        const auto blockSize = size.vint();
        if (!blockSize || *blockSize == 0 || *blockSize > Rar5MaxHeaderSize)
            return {VolumeState::HeaderBroken, {}};
        const Offset headerSize = size.position() + *blockSize;
        if (headerSize < Rar5FirstRead)
            return {VolumeState::HeaderBroken, {}};
        const std::size_t rest = std::size_t(headerSize) - Rar5FirstRead;
        block.header += bytesAt(at + Rar5FirstRead, rest, throughCopies);
        if (block.header.size() < headerSize)
            return {VolumeState::Cut, {}};
        const std::string_view header = block.header;
        if (crc32Of(header.substr(Rar5CrcBytes)) != FieldReader(header).fixed(4))
            return {VolumeState::HeaderBroken, {}};
        FieldReader fields(header, size.position());
        const auto type = fields.vint();
        const auto flags = fields.vint();
        const auto extraSize = (flags && (*flags & Rar5HasExtraArea)) ? fields.vint() : Offset(0);
        const auto dataSize = (flags && (*flags & Rar5HasDataArea)) ? fields.vint() : Offset(0);
        if (!type || !flags || !extraSize || !dataSize || *extraSize >= headerSize)
            return {VolumeState::HeaderBroken, {}};
        const auto end = advanced(at + headerSize, *dataSize);
        if (!end)
            return {VolumeState::HeaderBroken, {}};
        block.end = *end;
        block.type = *type;
        block.flags = *flags;
        block.extraSize = *extraSize;
        block.dataSize = *dataSize;
        block.fieldsAt = fields.position();
        return read;
    }

    // Where the main header's locator says the quick-open record is, if it
    // says; 0 means none was written.
    static std::optional<Offset> quickOpenOffset(const Rar5Block &main)
    {
        FieldReader extra(main.extraArea());
        while (extra.left() >= 2) {
            const auto recordSize = extra.vint();
            if (!recordSize || *recordSize == 0 || *recordSize > extra.left())
                break;
            const std::size_t next = extra.position() + std::size_t(*recordSize);
            const auto recordType = extra.vint();
            if (recordType == Rar5Locator) {
                const auto flags = extra.vint();
                if (!flags || !(*flags & Rar5LocatorQuickOpen))
                    return std::nullopt;
                const auto offset = extra.vint();
                if (!offset || *offset == 0)
                    return std::nullopt;
                return advanced(main.start, *offset);
            }
            extra.moveTo(next);
        }
        return std::nullopt;
    }

    VolumeState loadQuickOpenCopies(const Rar5Block &main)
    {
        const auto recordAt = quickOpenOffset(main);
        if (!recordAt)
            return VolumeState::Whole;
        // The record's own header is read from the file; a broken one is
        // reported by the library as any other.
        const Rar5Read read = readBlock(*recordAt, false);
        if (read.problem != VolumeState::Whole)
            return read.problem;
        const Rar5Block &record = read.block;
        const auto fields = record.type == Rar5ServiceHeader ? fileFieldsOf(record) : std::nullopt;
        if (!fields || fields->name != QuickOpenName)
            return VolumeState::Whole;
        copies_.load(file_, record.start, record.start + record.header.size(), fields->unpackedSize);
        return VolumeState::Whole;
    }

    VolumeFile &file_;
    QuickOpenCopies copies_;
};

// ---- RAR 1.5 to 4 ---------------------------------------------------------

// The data after a RAR 4 header, as the library adds it to the block's size.
// A field that the header is too short to hold reads as 0, as it does for
// the library.
Offset rar4DataSize(std::string_view head, std::uint8_t type, unsigned flags)
{
    if (type == Rar4MainHeader || type == Rar4EndOfArchive || type == Rar4CommentHeader)
        return 0;
    const bool holdsFile = type == Rar4FileHeader || type == Rar4ServiceHeader;
    if (!holdsFile && !(flags & Rar4LongBlock))
        return 0;
    const Offset low = FieldReader(head, Rar4ShortHead).fixed(4).value_or(0);
    if (!holdsFile || !(flags & Rar4LargeFile))
        return low;
    return FieldReader(head, Rar4HighPackSizeAt).fixed(4).value_or(0) << 32 | low;
}

// The header bytes the library's checksum covers: all of it, but for the
// main header and comment block of RAR 2 archives with a comment inside.
std::string_view rar4ChecksummedPart(std::string_view header, std::uint8_t type, unsigned flags)
{
    const bool oldComment = type == Rar4CommentHeader || (type == Rar4MainHeader && (flags & Rar4MainComment));
    return header.substr(2, (oldComment ? std::min(header.size(), Rar4OldMainHead) : header.size()) - 2);
}

bool rar4ChecksumHolds(VolumeFile &volume, std::string_view header, std::uint8_t type, unsigned flags)
{
    // The library checks neither of these blocks of old archives.
    if (type == Rar4SignatureHeader || type == Rar4AuthenticityHeader)
        return true;
    const Offset stored = *FieldReader(header).fixed(2);
    if ((crc32Of(rar4ChecksummedPart(header, type, flags)) & 0xFFFF) == stored)
        return true;
    // A volume rebuilt from recovery volumes may end in 7 zero bytes there.
    if (type == Rar4EndOfArchive && (flags & Rar4RecoverySpace) && volume.size() >= Rar4RecoverySpaceBytes)
        return volume.bytesAt(volume.size() - Rar4RecoverySpaceBytes, Rar4RecoverySpaceBytes)
               == std::string(Rar4RecoverySpaceBytes, '\0');
    return false;
}

// A RAR 1.5 to 4 block: its header as it stands in the volume, and where its
// data ends once measured.
struct Rar4Block {
    Offset start = 0;
    std::string header;
    std::uint8_t type = 0;
    unsigned flags = 0;
    Offset end = 0;

    bool holdsFile() const { return type == Rar4FileHeader || type == Rar4ServiceHeader; }
    // The library goes from such data straight to the next volume: as in
    // RAR 5, nothing after it is read.
    bool continuesInNextVolume() const { return holdsFile() && (flags & Rar4SplitAfter); }
};

struct Rar4Read {
    VolumeState problem = VolumeState::Whole; // Whole: the header was read
    Rar4Block block;
};

Rar4Read readRar4Header(VolumeFile &volume, Offset at)
{
    Rar4Read read;
    Rar4Block &block = read.block;
    block.start = at;
    const std::string head = volume.bytesAt(at, Rar4ShortHead);
    if (head.size() < Rar4ShortHead)
        return {VolumeState::Cut, {}};
    FieldReader fields(head, 2);
    block.type = std::uint8_t(*fields.fixed(1));
    block.flags = unsigned(*fields.fixed(2));
    const Offset headerSize = *fields.fixed(2);
    if (headerSize < Rar4ShortHead)
        return {VolumeState::HeaderBroken, {}};
    block.header = volume.bytesAt(at, std::size_t(headerSize));
    if (block.header.size() < headerSize)
        return {VolumeState::Cut, {}};
    return read;
}

// Sets where the block's data ends: Cut where that is past the file, which
// the library takes for the archive's end.
VolumeState measureRar4Data(VolumeFile &volume, Rar4Block &block)
{
    const auto end = advanced(block.start + block.header.size(), rar4DataSize(block.header, block.type, block.flags));
    if (!end || *end > volume.size())
        return VolumeState::Cut;
    block.end = *end;
    return VolumeState::Whole;
}

VolumeState walkRar4(VolumeFile &volume, Offset at, LaterVolume later)
{
    const Offset first = at;
    bool volumeOfSet = false;
    while (at != volume.size()) {
        Rar4Read read = readRar4Header(volume, at);
        if (read.problem != VolumeState::Whole)
            return read.problem;
        Rar4Block &block = read.block;
        if (!rar4ChecksumHolds(volume, block.header, block.type, block.flags))
            return VolumeState::HeaderBroken;
        // The library takes the first block for the main header, whatever its
        // type says (it reports a damaged one and reads on after it).
        const bool mainHeader = at == first;
        if (mainHeader && block.type == Rar4MainHeader) {
            if (block.flags & Rar4EncryptedHeaders)
                return VolumeState::LeftToLibrary;
            volumeOfSet = block.flags & Rar4Volume;
        }
        if (!mainHeader && block.type == Rar4EndOfArchive)
            return VolumeState::Whole;
        if (const VolumeState data = measureRar4Data(volume, block); data != VolumeState::Whole)
            return data;
        if (!mainHeader && block.continuesInNextVolume())
            return VolumeState::Whole;
        at = block.end;
    }
    // RAR 1.5 to 4 could end without the end block. The library goes on to
    // the next volume of a set only from an end block that says so or from an
    // entry that goes on: a volume of a set that ends here while another
    // follows it lost its end, and the rest of the set would never be read.
    return volumeOfSet && later == LaterVolume::Present ? VolumeState::Cut : VolumeState::Whole;
}

std::optional<FirstEntry> rar4EntryOf(const Rar4Block &block)
{
    const auto nameSize = FieldReader(block.header, Rar4NameSizeAt).fixed(2);
    if (!nameSize)
        return std::nullopt;
    const std::size_t nameAt = (block.flags & Rar4LargeFile) ? Rar4HighPackSizeAt + 8 : Rar4HighPackSizeAt;
    std::string name(FieldReader(block.header, nameAt).take(std::size_t(*nameSize)));
    name = name.substr(0, name.find('\0')); // a Unicode form may follow the zero
    std::replace(name.begin(), name.end(), '\\', '/');
    return FirstEntry{name, bool(block.flags & Rar4SplitBefore)};
}

struct Rar4Start {
    bool newNumbering = false;
    std::optional<FirstEntry> firstEntry;
};

Rar4Start rar4StartOf(VolumeFile &volume, Offset at)
{
    Rar4Start start;
    for (;;) {
        Rar4Read read = readRar4Header(volume, at);
        Rar4Block &block = read.block;
        if (read.problem != VolumeState::Whole || block.type == Rar4EndOfArchive
            || measureRar4Data(volume, block) != VolumeState::Whole)
            return start;
        if (block.type == Rar4MainHeader)
            start.newNumbering = block.flags & Rar4NewNumbering;
        if (block.type == Rar4FileHeader) {
            start.firstEntry = rar4EntryOf(block);
            return start;
        }
        at = block.end;
    }
}

} // namespace

namespace {

enum class Format { Rar5, Rar4, Other };

struct Signature {
    Offset at = 0;
    Format format = Format::Other;
};

// What the library makes of a signature at the start of `bytes`: none where
// it sees no signature there. It takes RAR 1.4's and those of later formats
// for signatures too, and then leaves the file as no archive it can read.
std::optional<Format> formatOf(std::string_view bytes)
{
    if (bytes.starts_with(Rar14Signature))
        return Format::Other;
    if (bytes.size() < Rar4Signature.size() || !bytes.starts_with(SignatureStart))
        return std::nullopt;
    switch (bytes[SignatureStart.size()]) {
    case 0: return Format::Rar4;
    case 1: return bytes.starts_with(Rar5Signature) ? Format::Rar5 : Format::Other;
    case 2:
    case 3:
    case 4: return Format::Other;
    default: return std::nullopt;
    }
}

// Where the library finds the signature: rar writes it first; behind a
// self-extracting stub, the first one after the file's first 7 bytes.
Signature signatureOf(VolumeFile &volume)
{
    if (const auto format = formatOf(volume.bytesAt(0, Rar5Signature.size())))
        return {0, *format};
    const Offset from = Rar4Signature.size();
    const std::string window = volume.bytesAt(from, SignatureSearchBytes);
    for (auto at = window.find('R'); at != std::string::npos; at = window.find('R', at + 1)) {
        const std::string_view candidate = std::string_view(window).substr(at);
        const auto format = formatOf(candidate);
        if (!format)
            continue;
        const bool stubbedRar14 = at > 0 && window.size() > Rar14SfxCheckAbove
                                  && candidate.starts_with(Rar14Signature)
                                  && volume.bytesAt(Rar14SfxMarkAt, Rar14SfxMark.size()) != Rar14SfxMark;
        if (!stubbedRar14)
            return {from + at, *format};
    }
    return {};
}

VolumeStart startOf(const std::string &volumePath)
{
    VolumeFile volume(volumePath);
    const std::string start = volume.bytesAt(0, Rar5Signature.size());
    if (start.starts_with(Rar5Signature)) {
        VolumeStart volumeStart = Rar5Walk(volume).start(Rar5Signature.size());
        volumeStart.isRar = true;
        return volumeStart;
    }
    if (start.starts_with(Rar4Signature)) {
        const Rar4Start old = rar4StartOf(volume, Rar4Signature.size());
        return {true, std::nullopt, old.firstEntry, old.newNumbering};
    }
    return {};
}

} // namespace

bool numbersVolumesByPart(const std::string &volumePath)
{
    return startOf(volumePath).newNumbering;
}

bool commentIsBroken(const std::string &volumePath)
{
    VolumeFile volume(volumePath);
    if (!volume.bytesAt(0, Rar5Signature.size()).starts_with(Rar5Signature))
        return false;
    return Rar5Walk(volume).commentIsBroken(Rar5Signature.size());
}

Continuation continuationOf(const std::string &candidatePath, const std::string &previousPath,
                            const std::string &continuedEntry)
{
    const VolumeStart candidate = startOf(candidatePath);
    const VolumeStart previous = startOf(previousPath);
    // Only the first volume may sit behind a self-extracting stub.
    if (!candidate.isRar)
        return Continuation::DoesNotFollow;
    if (candidate.number && previous.number && *candidate.number != *previous.number + 1)
        return Continuation::DoesNotFollow;
    // A RAR 5 volume whose number cannot be read (a broken main header).
    if (!candidate.number && previous.number)
        return Continuation::CannotTell;
    if (continuedEntry.empty())
        return Continuation::Follows;
    if (!candidate.firstEntry)
        return Continuation::CannotTell;
    const bool goesOn = candidate.firstEntry->continued && candidate.firstEntry->name == continuedEntry;
    return goesOn ? Continuation::Follows : Continuation::DoesNotFollow;
}

bool continuesVolume(const std::string &candidatePath, const std::string &previousPath,
                     const std::string &continuedEntry)
{
    return continuationOf(candidatePath, previousPath, continuedEntry) == Continuation::Follows;
}

VolumeState checkVolume(const std::string &volumePath, LaterVolume later)
{
    VolumeFile volume(volumePath);
    const Signature signature = signatureOf(volume);
    switch (signature.format) {
    case Format::Rar5: return Rar5Walk(volume).from(signature.at + Rar5Signature.size());
    case Format::Rar4: return walkRar4(volume, signature.at + Rar4Signature.size(), later);
    case Format::Other: break;
    }
    return VolumeState::LeftToLibrary;
}
