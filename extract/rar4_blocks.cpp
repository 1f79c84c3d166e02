#include "extract/rar4_blocks.h"

#include "extract/field_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace volume_reading {

namespace {

// RAR 4: CRC16, type, flags and size; ADD_SIZE follows at 7 in long blocks,
// where file and service headers keep their packed size; HIGH_PACK_SIZE at 32
// in those headers when the file is large.
constexpr std::size_t Rar4ShortHead = 7;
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

} // namespace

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

} // namespace volume_reading
