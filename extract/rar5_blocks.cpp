#include "extract/rar5_blocks.h"

#include "extract/field_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace volume_reading {

namespace {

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
    bool commentFailsChecksum(Offset at)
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

} // namespace

VolumeState walkRar5(VolumeFile &volume, Offset at)
{
    return Rar5Walk(volume).from(at);
}

VolumeStart rar5StartOf(VolumeFile &volume, Offset at)
{
    return Rar5Walk(volume).start(at);
}

bool rar5CommentIsBroken(VolumeFile &volume, Offset at)
{
    return Rar5Walk(volume).commentFailsChecksum(at);
}

} // namespace volume_reading
