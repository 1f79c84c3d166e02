#pragma once

#include "extract/volume_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace volume_reading {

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

} // namespace volume_reading
