/*
 * Checks the case-insensitive name helpers. sameButForLetterCase folds names by simple case
 * folding when both are valid UTF-8, and folds only ASCII letters otherwise. It is checked in both
 * argument orders and against Qt's folding for every code point. storedNameIn finds the entry in a
 * real folder that matches a name, preferring an exact match and giving nothing when only two or
 * more inexact variants match. pathAsStored applies that lookup to the last name of a path.
 */
#include "base/letter_case.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

// Names found as a system that ignores letter case finds them.
class LetterCaseTest : public QObject {
    Q_OBJECT

private slots:
    void namesAreComparedBySimpleCaseFolding_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("ASCII") << QByteArray("Game.Part1.RAR") << QByteArray("game.part1.rar") << true;
        QTest::newRow("another name") << QByteArray("game.part1.rar") << QByteArray("game.part2.rar") << false;
        QTest::newRow("a name longer by a letter") << QByteArray("info.nfo") << QByteArray("info.nfoo") << false;
        QTest::newRow("accented letters") << QByteArray("\xC3\x89T\xC3\x89.NFO") << QByteArray("\xC3\xA9t\xC3\xA9.nfo")
                                          << true;
        QTest::newRow("Cyrillic") << QByteArray("\xD0\x98\xD0\x93\xD0\xA0\xD0\x90") // ИГРА
                                  << QByteArray("\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0") << true;
        QTest::newRow("final and medial sigma fold alike") << QByteArray("\xCF\x82") << QByteArray("\xCE\xA3") << true;
        // Both sides fold to the same code point, though only one of them is an ASCII letter.
        QTest::newRow("Kelvin sign and k") << QByteArray("\xE2\x84\xAA") << QByteArray("k") << true;
        QTest::newRow("capital sharp s to sharp s") << QByteArray("\xE1\xBA\x9E") << QByteArray("\xC3\x9F") << true;
        // Full folding would make these equal; simple folding keeps one
        // code point for one.
        QTest::newRow("sharp s is not ss") << QByteArray("\xC3\x9F") << QByteArray("ss") << false;
        QTest::newRow("dotted capital I is not i") << QByteArray("\xC4\xB0") << QByteArray("i") << false;
        // Latin-1 bytes: only ASCII letters fold.
        QTest::newRow("not UTF-8, ASCII letters fold") << QByteArray("\xC9T\xC9.NFO") << QByteArray("\xC9t\xC9.nfo")
                                                       << true;
        QTest::newRow("not UTF-8, other bytes stay") << QByteArray("\xC9.nfo") << QByteArray("\xE9.nfo") << false;
        // Once either name is not valid UTF-8, both are compared byte by byte with only ASCII
        // letters folded, so the two accented letters differ here.
        QTest::newRow("one valid, one not: bytewise but ASCII")
            << QByteArray("\xC3\x89.NFO") << QByteArray("\xC3\xA9\xFF.nfo") << false;
        // Each side here is invalid UTF-8, yet the two are identical but for an ASCII letter, so
        // the fallback still finds them the same.
        QTest::newRow("an overlong slash is not UTF-8") << QByteArray("A\xC0\xAF") << QByteArray("a\xC0\xAF") << true;
        QTest::newRow("a surrogate is not UTF-8") << QByteArray("\xED\xA0\x80") << QByteArray("\xED\xA0\x80") << true;
        QTest::newRow("a cut sequence is not UTF-8") << QByteArray("A\xC3") << QByteArray("a\xC3") << true;
    }

    void namesAreComparedBySimpleCaseFolding()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, same);
        QCOMPARE(sameButForLetterCase(a.toStdString(), b.toStdString()), same);
        // Swapped arguments must give the same answer.
        QCOMPARE(sameButForLetterCase(b.toStdString(), a.toStdString()), same);
    }

    // The folding table written at build time agrees with Qt's comparison
    // for every code point there is.
    void everyCodePointFoldsAsQtFoldsIt()
    {
        int disagreements = 0;
        // Runs over every code point from 1 to the last valid one. It counts failures so that one
        // comparison reports the total rather than stopping at the first.
        for (char32_t c = 1; c <= QChar::LastValidCodePoint; ++c) {
            // Surrogates have no UTF-8 form of their own, so they are left out.
            if (QChar::isSurrogate(c))
                continue;
            // Qt's char32_t overload folds one code point to one, the simple folding the helper
            // must match.
            const char32_t folded = QChar::toCaseFolded(c);
            const std::string name = QString::fromUcs4(&c, 1).toStdString();
            const std::string foldedName = QString::fromUcs4(&folded, 1).toStdString();
            if (!sameButForLetterCase(name, foldedName))
                ++disagreements;
        }
        QCOMPARE(disagreements, 0);
    }

    void theStoredNameIsFound_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found");
        QTest::newRow("as written") << QStringList{"game.part2.rar"} << "game.part2.rar" << "game.part2.rar";
        QTest::newRow("in another case") << QStringList{"GAME.PART2.RAR"} << "game.part2.rar" << "GAME.PART2.RAR";
        QTest::newRow("the exact name before a variant")
            << QStringList{"GAME.PART2.RAR", "game.part2.rar"} << "game.part2.rar" << "game.part2.rar";
        // Two inexact matches with no exact one leave nothing found, rather than an arbitrary
        // pick.
        QTest::newRow("two variants, neither exact")
            << QStringList{"GAME.PART2.RAR", "Game.Part2.rar"} << "game.part2.rar" << QString();
        QTest::newRow("none") << QStringList{"game.part3.rar"} << "game.part2.rar" << QString();
        // Any kind of entry matches: a folder, or a link that leads nowhere, as well as a file.
        QTest::newRow("a folder of that name") << QStringList{"INFO.NFO/"} << "info.nfo" << "INFO.NFO";
        QTest::newRow("a link that leads nowhere") << QStringList{"INFO.NFO@"} << "info.nfo" << "INFO.NFO";
    }

    void theStoredNameIsFound()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, asked);
        QFETCH(QString, found);
        ScratchFolder folder;
        folder.makeFolder("release");
        for (const QString &entry : entries) {
            // A trailing '/' or '@' marks a folder or a dangling link. chopped(true) drops that
            // one marker character and chopped(false) drops none, so INFO.NFO/ becomes INFO.NFO.
            const std::string name = "release/" + entry.chopped(entry.endsWith('/') || entry.endsWith('@')).toStdString();
            if (entry.endsWith('/'))
                folder.makeFolder(name);
            else if (entry.endsWith('@'))
                QCOMPARE(::symlink("nowhere", folder.file(name).c_str()), 0);
            else
                folder.write(name, "bytes");
        }
        const std::optional<std::string> stored = storedNameIn(folder.file("release"), asked.toStdString());
        // nullopt becomes an empty string, which compares equal to the null QString of the rows
        // that expect nothing.
        QCOMPARE(QString::fromStdString(stored.value_or("")), found);

        const std::string askedPath = folder.file("release/" + asked.toStdString());
        const std::string expectedPath = found.isEmpty() ? askedPath : folder.file("release/" + found.toStdString());
        // pathAsStored swaps the last name for the stored one, and leaves the asked path as it is
        // when nothing is found.
        QCOMPARE(pathAsStored(askedPath), expectedPath);
        // A relative path keeps its form: the current directory is the scratch folder.
        QCOMPARE(pathAsStored("release/" + asked.toStdString()),
                 "release/" + (found.isEmpty() ? asked : found).toStdString());
    }

    void aNameInAFolderThatCannotBeReadStaysAsWritten()
    {
        QCOMPARE(storedNameIn("/nonexistent-folder", "a"), std::nullopt);
        // When the folder cannot be read, the path comes back unchanged. The root, which has no
        // last name, also stays as it is.
        QCOMPARE(pathAsStored("/nonexistent-folder/a"), std::string("/nonexistent-folder/a"));
        QCOMPARE(pathAsStored("/"), std::string("/"));
    }
};

REGISTER_TEST(LetterCaseTest)
#include "letter_case_test.moc"
