// The reader of the font record (base/font_rendering_record.h) over any
// bytes: it must not crash or hang, what it takes must stay within what a
// record holds, and a record it takes, written and read again, must be the
// same record.

#include "base/font_rendering_record.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "font record reader: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::optional<FontRenderingRecord> record = parseFontRenderingRecord(bytes);
    if (!record)
        return 0;
    if (size > MaxFontRenderingRecordBytes)
        fault("took more bytes than a record holds");
    if (record->setting.empty() || record->watchedState.empty())
        fault("took a record without its digests");
    for (const FaceRendering &face : record->faces) {
        if (face.family.empty() || face.style.empty() || face.pixelSize <= 0)
            fault("took a face without a name or a size");
        for (std::size_t i = 0; i < RenderingPropertyCount; ++i)
            if (face.values[i] && (*face.values[i] < 0 || (isBooleanRenderingProperty(i) && *face.values[i] > 1)))
                fault("took a value out of its range");
    }
    for (const std::string &path : record->watched)
        if (path.empty() || path.find('\0') != std::string::npos)
            fault("took an empty path or one holding a NUL");
    const std::string written = formatFontRenderingRecord(*record);
    const std::optional<FontRenderingRecord> again = parseFontRenderingRecord(written);
    if (!again || !(*again == *record))
        fault("what it wrote reads back otherwise");
    return 0;
}
