// Prints what the program asks of ICU, through whatever ICU data the loader
// finds: the order of a list of names under the collation of many languages
// and the decoding of windows-1252. Run once with the system's data and once
// with the release's cut data, the two outputs must be the same.
#include <unicode/ucnv.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Converts a NUL-terminated UTF-8 string (the -1 length makes ICU find the end) to UTF-16 through
// a 64-unit stack buffer, which is room for each of the short names printOrder passes.
std::u16string utf16(const char *text)
{
    UChar buffer[64];
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8(buffer, 64, &length, text, -1, &error);
    return std::u16string(reinterpret_cast<const char16_t *>(buffer), std::size_t(length));
}

// Converts back to UTF-8 for printing through a 128-byte buffer; the source length is passed
// explicitly, so the u16string needs no terminator.
std::string utf8(const std::u16string &text)
{
    char buffer[128];
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strToUTF8(buffer, 128, &length, reinterpret_cast<const UChar *>(text.data()), int32_t(text.size()), &error);
    return std::string(buffer, std::size_t(length));
}

// Opens the collator for one locale, prints the locale with the open's status, then the fixed
// names sorted by that collator, so a difference in the loaded data shows up as a different
// status, locale or order.
void printOrder(const char *locale)
{
    UErrorCode error = U_ZERO_ERROR;
    UCollator *collator = ucol_open(locale, &error);
    // The status is printed even on success, so a locale served through a fallback prints a
    // warning name rather than U_ZERO_ERROR, and a data set lacking that locale prints another.
    std::printf("%s: %s", locale, u_errorName(error));
    if (!collator) {
        std::printf("\n");
        return;
    }
    std::vector<std::u16string> names;
    for (const char *name : {"Zebra", "apple", "Äpfel", "ångström", "ıstanbul", "Istanbul", "çay", "zürich", "中文",
                             "日本", "ёлка", "Ørsted", "éclair", "ch", "cz", "hotel", "ĥ", "ß", "ss", "Ωmega", "ά"})
        names.push_back(utf16(name));
    // Only UCOL_LESS counts as less; UCOL_EQUAL and UCOL_GREATER both give false, which is the
    // strict ordering std::sort needs.
    std::sort(names.begin(), names.end(), [collator](const std::u16string &a, const std::u16string &b) {
        return ucol_strcoll(collator, reinterpret_cast<const UChar *>(a.data()), int32_t(a.size()),
                            reinterpret_cast<const UChar *>(b.data()), int32_t(b.size()))
               == UCOL_LESS;
    });
    // Prints the locale whose data the collator actually uses, which shows which tailoring the
    // loaded data supplied for the requested name.
    std::printf(" %s:", ucol_getLocaleByType(collator, ULOC_VALID_LOCALE, &error));
    for (const std::u16string &name : names)
        std::printf(" %s", utf8(name).c_str());
    std::printf("\n");
    ucol_close(collator);
}

} // namespace

int main()
{
    // The empty name, "C" and the unknown "xx_YY" exercise the default and root paths beside the
    // real locales and their collation keywords.
    for (const char *locale : {"", "C", "en_US", "de_DE", "de_DE@collation=phonebook", "sv_SE", "fi_FI", "da_DK",
                               "tr_TR", "az_AZ", "lt_LT", "pl_PL", "cs_CZ", "sk_SK", "hu_HU", "es_ES",
                               "es_ES@collation=traditional", "fr_CA", "ru_RU", "uk_UA", "el_GR", "he_IL", "ar_EG",
                               "fa_IR", "hi_IN", "th_TH", "zh_CN", "zh_TW", "zh_CN@collation=pinyin", "ja_JP",
                               "ko_KR", "vi_VN", "xx_YY"})
        printOrder(locale);
    UErrorCode error = U_ZERO_ERROR;
    UConverter *converter = ucnv_open("windows-1252", &error);
    UChar decoded[300];
    std::string bytes;
    // Builds 255 bytes, each value from 1 to 255 once.
    for (int byte = 1; byte < 256; ++byte)
        bytes += char(byte);
    // Each windows-1252 byte decodes to one UTF-16 unit, so 300 units hold all of them.
    const int32_t length = ucnv_toUChars(converter, decoded, 300, bytes.data(), int32_t(bytes.size()), &error);
    std::printf("windows-1252: %s %d", u_errorName(error), length);
    // Prints each unit in hex, so any byte mapped differently by the two data sets changes the
    // line.
    for (int32_t i = 0; i < length; ++i)
        std::printf(" %04x", decoded[i]);
    std::printf("\n");
    ucnv_close(converter);
    return 0;
}
