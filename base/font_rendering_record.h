#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the desktop's font configuration decided, at the last run, about how
// the carried faces are drawn: for each face and pixel size, the properties
// Qt reads from fontconfig's choice. With it the first window can be drawn
// as the desktop would draw it without first parsing the whole desktop
// configuration (toolkit/font_session.h). Kept in the user's cache folder;
// its reader takes the bytes as untrusted.

// The properties, in the record's order, by fontconfig's names.
inline constexpr std::array<const char *, 8> RenderingPropertyNames = {
    "hinting", "hintstyle", "autohint", "lcdfilter", "antialias", "rgba", "embeddedbitmap", "embolden"};
constexpr std::size_t RenderingPropertyCount = RenderingPropertyNames.size();

// Whether a property is fontconfig's boolean (else its integer).
bool isBooleanRenderingProperty(std::size_t index);

struct FaceRendering {
    std::string family; // the face as fontconfig names it
    std::string style;
    int pixelSize = 0;
    // Empty where the choice did not set the property.
    std::array<std::optional<int>, RenderingPropertyCount> values;

    bool operator==(const FaceRendering &) const = default;
};

struct FontRenderingRecord {
    // A digest of what decides the choices besides the configuration files:
    // the versions, the environment fontconfig reads, the carried faces.
    std::string setting;
    // The configuration files and folders whose change makes the record
    // stale, and a digest of their state when it was made.
    std::vector<std::string> watched;
    std::string watchedState;
    std::vector<FaceRendering> faces;

    bool operator==(const FontRenderingRecord &) const = default;
};

// The record as a small text file; parsing what formatting wrote gives the
// same record. Names are percent-encoded: paths are bytes.
std::string formatFontRenderingRecord(const FontRenderingRecord &record);

// Nothing for bytes that are not a record this program writes: another
// format, values out of range, more than a record can hold.
std::optional<FontRenderingRecord> parseFontRenderingRecord(std::string_view bytes);

// The largest record read; a larger file is not one of ours.
constexpr std::size_t MaxFontRenderingRecordBytes = 64 * 1024;
