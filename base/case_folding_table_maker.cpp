// Writes Unicode's simple case folding as Qt knows it, for base/letter_case.cpp
// to compare names without linking Qt: only the code points that fold to
// another one, in order, one {from, to} pair a line.

#include <QChar>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    std::FILE *out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    std::fputs("// Made by case_folding_table_maker at build time.\n", out);
    for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
        const char32_t folded = QChar::toCaseFolded(c);
        if (folded != c)
            std::fprintf(out, "{0x%X, 0x%X},\n", unsigned(c), unsigned(folded));
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
