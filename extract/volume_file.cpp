/*
 * Computes CRC-32 from a table built at compile time, and reads a volume through one cached chunk.
 * The constructor learns the size, and bytesAt refills the chunk through readChunk whenever the
 * bytes asked for fall outside it.
 */
#include "extract/volume_file.h"

#include <algorithm>
#include <array>

namespace volume_reading {

namespace {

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

} // namespace

std::uint32_t crc32Of(std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes)
        crc = Crc32Table[(crc ^ std::uint8_t(byte)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Opening at the end lets tellg give the size; a file that fails to open gets size 0, so bytesAt
// returns nothing for it.
VolumeFile::VolumeFile(const std::string &path)
    : file_(path, std::ios::binary | std::ios::ate)
    , size_(file_ ? Offset(file_.tellg()) : 0)
{
}

void VolumeFile::readChunk(Offset offset, std::size_t count)
{
    chunk_.resize(std::max(count, ChunkBytes));
    // clear() drops the end-of-file state an earlier short read left, which would otherwise make
    // seekg and read fail.
    file_.clear();
    file_.seekg(std::streamoff(offset));
    file_.read(chunk_.data(), std::streamsize(chunk_.size()));
    // Near the file's end the chunk keeps only the bytes read.
    chunk_.resize(std::size_t(file_.gcount()));
    chunkStart_ = offset;
}

} // namespace volume_reading
