/*
 * Compares names for equality up to letter case, and finds in a folder the entry that a case-blind
 * system would pick for a name. Each name is decoded from UTF-8 once into code points. Where both
 * names decode, each code point is folded through the simple case folding table; otherwise only
 * ASCII letters are folded, byte by byte. storedNameIn tries the exact name first and reads the
 * folder only when that fails, decoding the asked name once for all entries.
 */
#include "base/letter_case.h"

#include "base/paths.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <sys/stat.h>

namespace {

struct CaseFolding {
    char32_t from;
    char32_t to;
};

constexpr CaseFolding CaseFoldings[] = {
#include "case_folding_table.inc"
};

char32_t folded(char32_t c)
{
    // The table must be sorted by from, since lower_bound finds the first entry not below c; a
    // code point without an entry folds to itself.
    const auto *found = std::lower_bound(std::begin(CaseFoldings), std::end(CaseFoldings), c,
                                         [](const CaseFolding &entry, char32_t key) { return entry.from < key; });
    return found != std::end(CaseFoldings) && found->from == c ? found->to : c;
}

unsigned char asciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

bool sameButForAsciiCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// The code points of well-formed UTF-8: no overlong form, no surrogate,
// nothing beyond U+10FFFF, no sequence cut short. None for anything else.
std::optional<std::u32string> codePointsOf(std::string_view bytes)
{
    std::u32string points;
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = bytes[i];
        int length;
        char32_t point;
        char32_t least;
        if (lead < 0x80) {
            points += lead;
            ++i;
            continue;
        }
        // C0 and C1 could only start overlong two-byte forms, and F5 and above could only start
        // points beyond U+10FFFF, so those leads fail at once.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, point = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, point = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, point = lead & 0x07, least = 0x10000;
        } else {
            return std::nullopt;
        }
        // A sequence cut short by the end of the bytes fails here, before any byte past the end is
        // read.
        if (bytes.size() - i < std::size_t(length))
            return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            point = (point << 6) | (next & 0x3F);
        }
        // For "é" as C3 A9 the point is (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80 and so
        // is accepted; E0 80 80 gives 0, below 0x800, an overlong form, and is refused.
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        points += point;
        i += length;
    }
    return points;
}

// A name with its code points decoded once, for comparing with many.
struct DecodedName {
    explicit DecodedName(std::string_view name)
        : bytes(name)
        , points(codePointsOf(name))
    {
    }
    std::string_view bytes;
    std::optional<std::u32string> points;
};

bool sameButForLetterCase(const DecodedName &a, const DecodedName &b)
{
    // If either name is not UTF-8, both are compared as bytes with only ASCII letters folded, so a
    // pair gets the same answer whichever side fails to decode.
    if (!a.points || !b.points)
        return sameButForAsciiCase(a.bytes, b.bytes);
    return std::ranges::equal(*a.points, *b.points, [](char32_t x, char32_t y) { return folded(x) == folded(y); });
}

struct FolderCloser {
    void operator()(DIR *folder) const { ::closedir(folder); }
};

} // namespace

bool sameButForLetterCase(std::string_view a, std::string_view b)
{
    return sameButForLetterCase(DecodedName(a), DecodedName(b));
}

std::optional<std::string> storedNameIn(const std::string &folder, const std::string &name)
{
    const std::string where = folder.empty() ? "." : folder;
    struct stat info;
    // AT_SYMLINK_NOFOLLOW lets a link, even one that leads nowhere, count as the exact name.
    if (::fstatat(AT_FDCWD, joinPath(where, name).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return name;
    const std::unique_ptr<DIR, FolderCloser> entries(::opendir(where.c_str()));
    if (!entries)
        return std::nullopt;
    // A crowded folder (Downloads) has thousands of entries to compare.
    const DecodedName asked(name);
    std::optional<std::string> match;
    while (const dirent *entry = ::readdir(entries.get())) {
        const std::string_view candidate = entry->d_name;
        if (!sameButForLetterCase(DecodedName(candidate), asked))
            continue;
        // A second match by case alone makes the name ambiguous, so the search gives up rather
        // than pick one.
        if (match)
            return std::nullopt;
        match = std::string(candidate);
    }
    return match;
}

std::string pathAsStored(const std::string &path)
{
    const std::string name = fileNameOf(path);
    if (name.empty() || name == "." || name == "..")
        return path;
    // A bare name has no folder part, so storedNameIn looks in "." and joinPath with an empty
    // folder gives the stored name alone; for "disc/install.ini" where disc holds only
    // INSTALL.INI, the result is "disc/INSTALL.INI".
    const std::string folder = path.find('/') == std::string::npos ? std::string() : parentOf(path);
    const std::optional<std::string> stored = storedNameIn(folder, name);
    return stored && *stored != name ? joinPath(folder, *stored) : path;
}
