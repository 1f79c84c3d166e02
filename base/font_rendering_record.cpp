/*
 * Writes and reads a line-based text record of font rendering settings: a fixed first line, a
 * setting digest, a watched-state digest, watched paths and each face's rendering values. Text
 * fields are percent-encoded on writing so no field holds a space, and the parser takes them back
 * only in that form. Parsing is strict: any unknown, repeated, malformed or over-limit line
 * rejects the whole record.
 */
#include "base/font_rendering_record.h"

#include <QByteArray>
#include <charconv>

namespace {

constexpr std::string_view FirstLine = "font rendering record 1";
constexpr std::size_t MaxWatched = 1024;
constexpr std::size_t MaxFaces = 256;
constexpr int MaxPixelSize = 4096;
constexpr int MaxIntegerValue = 64; // fontconfig's constants here are all small
// Written for a face property with no value; number() would reject it, so faceOf checks for it
// first.
constexpr std::string_view Absent = "-";

std::string encoded(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes).toPercentEncoding().toStdString();
}

// Accepts only what encoded() produces, printable ASCII with no space, and only if it decodes to a
// non-empty string without NUL bytes: "DejaVu%20Sans" gives "DejaVu Sans", while a raw space or
// "%00" rejects the field.
std::optional<std::string> decoded(std::string_view field)
{
    if (field.empty())
        return std::nullopt;
    for (char c : field)
        if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x7f)
            return std::nullopt;
    std::string bytes = QByteArray::fromPercentEncoding(QByteArray(field.data(), qsizetype(field.size()))).toStdString();
    if (bytes.empty() || bytes.find('\0') != std::string::npos)
        return std::nullopt;
    return bytes;
}

// The whole field must be a decimal integer within lowest to highest; "12px", an empty field or an
// out-of-range value gives nothing.
std::optional<int> number(std::string_view field, int lowest, int highest)
{
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// A lower-case hex string of 1 to 128 characters.
bool isDigest(std::string_view field)
{
    return !field.empty() && field.size() <= 128
        && field.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Splits at every single space and keeps empty fields, so "a  b" gives three fields and an empty
// line gives one empty field.
std::vector<std::string_view> fieldsOf(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t begin = 0; begin <= line.size();) {
        const std::size_t end = std::min(line.find(' ', begin), line.size());
        fields.push_back(line.substr(begin, end - begin));
        begin = end + 1;
    }
    return fields;
}

// fields[0] is the line's kind, followed by family, style, pixel size and one value per rendering
// property, each "-" or a number from 0 to 1 for a boolean property and 0 to 64 otherwise.
std::optional<FaceRendering> faceOf(const std::vector<std::string_view> &fields)
{
    if (fields.size() != 4 + RenderingPropertyCount)
        return std::nullopt;
    FaceRendering face;
    const auto family = decoded(fields[1]);
    const auto style = decoded(fields[2]);
    const auto pixelSize = number(fields[3], 1, MaxPixelSize);
    if (!family || !style || !pixelSize)
        return std::nullopt;
    face.family = *family;
    face.style = *style;
    face.pixelSize = *pixelSize;
    for (std::size_t i = 0; i < RenderingPropertyCount; ++i) {
        const std::string_view field = fields[4 + i];
        if (field == Absent)
            continue;
        face.values[i] = number(field, 0, isBooleanRenderingProperty(i) ? 1 : MaxIntegerValue);
        if (!face.values[i])
            return std::nullopt;
    }
    return face;
}

} // namespace

bool isBooleanRenderingProperty(std::size_t index)
{
    const std::string_view name = RenderingPropertyNames.at(index);
    return name != "hintstyle" && name != "lcdfilter" && name != "rgba";
}

std::string formatFontRenderingRecord(const FontRenderingRecord &record)
{
    std::string text = std::string(FirstLine) + "\n";
    text += "setting " + record.setting + "\n";
    text += "state " + record.watchedState + "\n";
    for (const std::string &path : record.watched)
        text += "watch " + encoded(path) + "\n";
    for (const FaceRendering &face : record.faces) {
        text += "face " + encoded(face.family) + " " + encoded(face.style) + " " + std::to_string(face.pixelSize);
        for (const std::optional<int> &value : face.values)
            text += " " + (value ? std::to_string(*value) : std::string(Absent));
        text += "\n";
    }
    return text;
}

std::optional<FontRenderingRecord> parseFontRenderingRecord(std::string_view bytes)
{
    // The trailing line end is dropped so the split yields no empty last line; a blank line
    // anywhere else has an empty kind and is rejected.
    if (bytes.size() > MaxFontRenderingRecordBytes || !bytes.ends_with('\n'))
        return std::nullopt;
    bytes.remove_suffix(1);
    FontRenderingRecord record;
    bool first = true;
    for (std::size_t begin = 0; begin <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\n', begin), bytes.size());
        const std::string_view line = bytes.substr(begin, end - begin);
        begin = end + 1;
        if (first) {
            if (line != FirstLine)
                return std::nullopt;
            first = false;
            continue;
        }
        const std::vector<std::string_view> fields = fieldsOf(line);
        const std::string_view kind = fields.front();
        // Setting and state may each appear once; a second copy, or a watch or face line past its
        // limit, falls through to rejection.
        if (kind == "setting" && fields.size() == 2 && record.setting.empty() && isDigest(fields[1])) {
            record.setting = fields[1];
        } else if (kind == "state" && fields.size() == 2 && record.watchedState.empty() && isDigest(fields[1])) {
            record.watchedState = fields[1];
        } else if (kind == "watch" && fields.size() == 2 && record.watched.size() < MaxWatched) {
            const auto path = decoded(fields[1]);
            if (!path)
                return std::nullopt;
            record.watched.push_back(*path);
        } else if (kind == "face" && record.faces.size() < MaxFaces) {
            auto face = faceOf(fields);
            if (!face)
                return std::nullopt;
            record.faces.push_back(std::move(*face));
        } else {
            return std::nullopt;
        }
    }
    // Both digests are required, while watch and face lines may be absent.
    if (record.setting.empty() || record.watchedState.empty())
        return std::nullopt;
    return record;
}
