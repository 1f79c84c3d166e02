// Names compared as a system that ignores letter case compares them
// (base/letter_case.h), over any two names: the input up to its first NUL and
// what follows. The comparison must be symmetric and reflexive, and where
// both names are UTF-8 it must agree with Qt's own case-insensitive compare,
// which folds the same simple way; elsewhere with ASCII letters alone.

#include "base/letter_case.h"

#include <QString>
#include <QStringDecoder>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t MaxInputBytes = 4096;

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "letter case: %s\n", what);
    std::abort();
}

std::optional<QString> decodedUtf8(std::string_view bytes)
{
    // A byte-order mark at a name's start is part of the name: Qt's decoder
    // would drop it unless told to keep it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool sameButForAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : int(c); };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > MaxInputBytes)
        return 0;
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view a = std::string_view(input).substr(0, nul);
    const std::string_view b = nul == std::string::npos ? a : std::string_view(input).substr(nul + 1);

    const bool same = sameButForLetterCase(a, b);
    if (same != sameButForLetterCase(b, a))
        fault("not symmetric");
    if (!sameButForLetterCase(a, a) || !sameButForLetterCase(b, b))
        fault("a name not the same as itself");
    if (a == b && !same)
        fault("equal names told apart");
    const std::optional<QString> first = decodedUtf8(a);
    const std::optional<QString> second = decodedUtf8(b);
    const bool expected = first && second ? first->compare(*second, Qt::CaseInsensitive) == 0
                                          : sameButForAsciiCase(a, b);
    if (same != expected)
        fault("disagrees with Qt's case-insensitive compare");
    return 0;
}
