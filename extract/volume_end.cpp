#include "extract/volume_end.h"

#include "extract/field_reader.h"
#include "extract/volume_file.h"

#include <optional>
#include <string_view>

namespace volume_reading {

namespace {

// RAR 5: CRC32, header size, type 5, header flags, end-of-archive flags.
constexpr std::uint64_t Rar5EndOfArchive = 5;
constexpr std::uint64_t Rar5NotLastVolume = 0x0001;
constexpr std::uint64_t Rar5HasExtraOrData = 0x0001 | 0x0002;
// RAR 1.5 to 4: CRC16, type 0x7B, flags, header size.
constexpr std::uint8_t Rar4EndOfArchive = 0x7B;
constexpr unsigned Rar4NextVolume = 0x0001;
constexpr std::size_t Rar4FixedHeader = 7;
// Either format's end block with every field it may hold.
constexpr std::size_t LongestEndBlock = 32;

// An end block starting at `at`, its header's checksum holding: whether it
// says another volume follows. Anything after it (rar pads a volume's end
// with zeros) is not read.
std::optional<bool> rar5EndAt(std::string_view tail, std::size_t at)
{
    FieldReader reader(tail, at);
    const auto crc = reader.fixed(4);
    const std::size_t sizeAt = reader.position();
    const auto size = reader.vint();
    if (!crc || !size || *size == 0 || *size > reader.left())
        return std::nullopt;
    const std::string_view header = tail.substr(sizeAt, reader.position() - sizeAt + std::size_t(*size));
    if (crc32Of(header) != *crc)
        return std::nullopt;
    const auto type = reader.vint();
    const auto flags = reader.vint();
    if (type != Rar5EndOfArchive || !flags || (*flags & Rar5HasExtraOrData))
        return std::nullopt;
    const auto endFlags = reader.vint();
    if (!endFlags)
        return std::nullopt;
    return (*endFlags & Rar5NotLastVolume) != 0;
}

std::optional<bool> rar4EndAt(std::string_view tail, std::size_t at)
{
    FieldReader reader(tail, at);
    const auto crc = reader.fixed(2);
    const auto type = reader.fixed(1);
    const auto flags = reader.fixed(2);
    const auto size = reader.fixed(2);
    if (!crc || type != Rar4EndOfArchive || !size || *size < Rar4FixedHeader || *size > tail.size() - at)
        return std::nullopt;
    if ((crc32Of(tail.substr(at + 2, std::size_t(*size) - 2)) & 0xFFFF) != *crc)
        return std::nullopt;
    return (*flags & Rar4NextVolume) != 0;
}

} // namespace

// The last end block in the tail is the volume's own: the bytes of an
// entry's data before it can only pass for one by a checksum's chance. It
// ends at most in a few zeros of its own, past the last byte that is not
// one, which is among its last few.
SetEnd setEndOfTail(std::string_view tail)
{
    const std::size_t lastNonZero = tail.find_last_not_of('\0');
    if (lastNonZero == std::string_view::npos)
        return SetEnd::CannotTell;
    const std::size_t lowest = lastNonZero > LongestEndBlock ? lastNonZero - LongestEndBlock : 0;
    for (std::size_t at = lastNonZero + 1; at-- > lowest;) {
        std::optional<bool> moreFollow = rar5EndAt(tail, at);
        if (!moreFollow)
            moreFollow = rar4EndAt(tail, at);
        if (moreFollow)
            return *moreFollow ? SetEnd::MoreVolumes : SetEnd::LastVolume;
    }
    return SetEnd::CannotTell;
}

} // namespace volume_reading

SetEnd setEndOf(const std::string &volumePath)
{
    volume_reading::VolumeFile volume(volumePath);
    const volume_reading::Offset size = volume.size();
    const volume_reading::Offset tailBytes = std::min<volume_reading::Offset>(size, volume_reading::TailBytes);
    return volume_reading::setEndOfTail(volume.bytesAt(size - tailBytes, std::size_t(tailBytes)));
}
