// The text viewer's loading of an NFO or DIZ file over any bytes: the lines
// read to the end of the text (base/text_file.h, as launcher/text_viewer.cpp
// loads them) and each decoded from code page 437 as the viewer's text box
// shows it (up to a zero byte; base/code_page_437.h).

#include "base/code_page_437.h"
#include "base/text_file.h"
#include "tests/fuzz/memory_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t MaxInputBytes = 1 << 20;
constexpr char CtrlZ = 26;

[[noreturn]] void fault(const std::string &what)
{
    std::fprintf(stderr, "text viewer's loader: %s\n", what.c_str());
    std::abort();
}

void checkDecoded(std::string_view shown)
{
    const QString decoded = fromCodePage437(shown);
    if (decoded.size() != qsizetype(shown.size()))
        fault("a decoded line is not one character a byte");
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (decoded[qsizetype(i)] != charOfCodePage437(static_cast<unsigned char>(shown[i])))
            fault("decodeCodePage437 and charOfCodePage437 differ at byte " + std::to_string(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > MaxInputBytes)
        return 0;
    const MemoryFile file(data, size);
    TTextFile text(file.path());
    text.Reset();
    const LinesRead read = readLinesToEnd(text);
    if (read.failure)
        fault("reading a readable file failed");

    // Each line's bytes and the line end after it come from the file in order.
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::size_t at = 0;
    for (const std::string &line : read.lines) {
        if (bytes.substr(at, line.size()) != line)
            fault("a line is not the file's bytes where it starts");
        at += line.size();
        if (at < size && bytes[at] == '\r')
            at += bytes.substr(at, 2) == "\r\n" ? 2 : 1;
        checkDecoded(std::string_view(line.c_str()));
    }
    if (at < size && bytes[at] != CtrlZ)
        fault("the lines end before the file and no Ctrl-Z stops them");
    return 0;
}
