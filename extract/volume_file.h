#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// What the block walks behind volume_check.h share: positions in a volume,
// the checksum of both formats, and the volume's bytes. Internal to extract/,
// as is all of namespace volume_reading.
namespace volume_reading {

using Offset = std::uint64_t;

// The library keeps positions in a volume as signed 64-bit numbers.
inline constexpr Offset LargestOffset = Offset(std::numeric_limits<std::int64_t>::max());

// `at` moved on by `length` bytes; none where that passes the largest
// position the library can hold. Every step of a walk goes through here, so a
// crafted size can neither wrap an offset round nor stand a walk still.
inline std::optional<Offset> advanced(Offset at, Offset length)
{
    if (at > LargestOffset || length > LargestOffset - at)
        return std::nullopt;
    return at + length;
}

std::uint32_t crc32Of(std::string_view bytes);

// A volume read in large chunks: walking thousands of small entries asks for
// a few bytes at a time, mostly close together.
class VolumeFile {
public:
    explicit VolumeFile(const std::string &path);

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

    void readChunk(Offset offset, std::size_t count);

    std::ifstream file_;
    Offset size_;
    std::string chunk_;
    Offset chunkStart_ = 0;
};

} // namespace volume_reading
