/*
 * Checks how an extraction run answers the unpacking library's callbacks and how it reports its
 * end. Some slots call the run's callback methods directly (StartEntry, ProcessData, ChangeVolume)
 * and read what a RecordingObserver recorded. Others build real archives with the archives.h
 * helpers in a ScratchFolder and unpack them with runInto, then compare the outcome, the status
 * text from failureMessage, and the files written. The prompt test goes further: the observer's
 * beforeAnswer hook moves volumes into place while the run waits at a disk prompt.
 */
#include "base/character_types.h"
#include "extract/extraction_run.h"
#include "extract/rar_unit.h"
#include "extract/run_messages.h"
#include "tests/extract/archives.h"
#include "tests/extract/recording_observer.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <clocale>
#include <filesystem>

using Blocks = QList<int>;
using Positions = QList<int>;

// RunFailure is a column type in the failure table, so QFETCH and addColumn need it registered as
// a metatype.
Q_DECLARE_METATYPE(RunFailure)

namespace {

// A Failed outcome with only the failure kind and library code set; every other field keeps its
// RunOutcome default.
RunOutcome failedWith(RunFailure failure, int libraryCode = 0)
{
    RunOutcome outcome;
    outcome.ending = RunEnding::Failed;
    outcome.failure = failure;
    outcome.libraryCode = libraryCode;
    return outcome;
}

// The open descriptors of this process that lead to `path`.
QStringList descriptorsOn(const std::string &path)
{
    // Each entry in /proc/self/fd is a symlink to whatever that descriptor has open. Comparing the
    // links with the canonical path finds descriptors still open on the file.
    QStringList found;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path);
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A descriptor can close between listing and reading, so a read error just skips that
        // entry.
        const std::filesystem::path leadsTo = std::filesystem::read_symlink(entry.path(), error);
        if (!error && leadsTo == target)
            found << QString::fromStdString(entry.path().filename().string());
    }
    return found;
}

} // namespace

// The run's answers to the library's callbacks, and what it tells of its end.
class CallbacksTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the entry size, the block sizes handed to ProcessData one by one, and the bar
    // position expected after each block. For example, 3000 bytes read in blocks of 1000 gives
    // 33.3, 66.7 and 100 percent, so 33, 67, 100.
    void theBarFollowsTheEntrysBlocks_data()
    {
        QTest::addColumn<qint64>("entrySize");
        QTest::addColumn<Blocks>("blocks");
        QTest::addColumn<Positions>("positions");
        QTest::newRow("two blocks of a quarter") << qint64(200) << Blocks{50, 50} << Positions{25, 50};
        QTest::newRow("whole entry") << qint64(3000) << Blocks{1000, 1000, 1000} << Positions{33, 67, 100};
        // A size of 0 cannot give a fraction, so any data for it puts the bar at 100.
        QTest::newRow("size 0 with data") << qint64(0) << Blocks{1, 5} << Positions{100, 100};
        QTest::newRow("beyond 4 GiB") << (qint64(5) << 30) << Blocks{1 << 30, 1 << 30} << Positions{20, 40};
        // 4 GiB is 2^32, which is 0 if kept in 32 bits; one 1 GiB block must still give 25.
        QTest::newRow("a multiple of 4 GiB") << (qint64(4) << 30) << Blocks{1 << 30} << Positions{25};
    }

    void theBarFollowsTheEntrysBlocks()
    {
        QFETCH(qint64, entrySize);
        QFETCH(Blocks, blocks);
        QFETCH(Positions, positions);
        RecordingObserver observer;
        ExtractionRun run(observer, "/r/game.rar");
        run.StartEntry(entrySize);
        Positions seen;
        for (int block : blocks) {
            // Every block must be answered with 1.
            QCOMPARE(run.ProcessData(block), 1);
            seen << barPosition(observer.lastProgress.percent);
        }
        QCOMPARE(seen, positions);
    }

    // Exact halves round to the even neighbour (0.5 to 0, 2.5 to 2), not always upward. Values
    // outside 0..100 are clamped to the bar's ends.
    void positionsRoundHalfToEven_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<int>("position");
        QTest::newRow("0.5") << 0.5 << 0;
        QTest::newRow("1.5") << 1.5 << 2;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("2.51") << 2.51 << 3;
        QTest::newRow("below the bar") << -7.0 << 0;
        QTest::newRow("above the bar") << 1e12 << 100;
    }

    void positionsRoundHalfToEven()
    {
        QFETCH(double, percent);
        QFETCH(int, position);
        QCOMPARE(barPosition(percent), position);
    }

    void theVolumeLineNamesTheOpenedVolume()
    {
        RecordingObserver observer;
        ExtractionRun run(observer, "/r/game.part1.rar");
        // A writable char array, because ChangeVolume takes a non-const char pointer. The name
        // holds spaces and an ampersand, which must come through unchanged.
        char volume[] = "/media/cdrom/game & co.part2.rar";
        // A VolumeNotify call only reports that the volume was opened. It must be answered with 1
        // and must show no prompt.
        QCOMPARE(run.ChangeVolume(volume, RarUnit::VolumeNotify), 1);
        QCOMPARE(observer.volumesEntered, QStringList{volume});
        QCOMPARE(volumeLineMessage(volume), std::string("Unpacking > game & co.part2.rar"));
        QVERIFY(observer.prompts.isEmpty());
    }

    // A run that fails says what stopped it, in the library's terms, and
    // the status line says it in words that name the archive where the
    // archive is at fault.
    void aFailedRunTellsWhatStoppedIt_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<RunFailure>("failure");
        QTest::addColumn<int>("libraryCode");
        // The message is a pattern: arg puts the archive's path where %1 stands, and "CRC error"
        // has no %1 to fill.
        QTest::addColumn<QString>("message"); // %1: the archive's path
        QTest::newRow("no archive") << "none" << RunFailure::ArchiveOpen << RarUnit::OpenError << "Cannot open %1";
        QTest::newRow("a folder of the archive's name")
            << "folder" << RunFailure::ArchiveOpen << RarUnit::OpenError << "Cannot open %1";
        QTest::newRow("not an archive")
            << "text" << RunFailure::ArchiveOpen << RarUnit::BadArchive << "Is not RAR archive:%1";
        QTest::newRow("an entry's data damaged") << "damaged data" << RunFailure::Entry << RarUnit::BadData << "CRC error";
    }

    void aFailedRunTellsWhatStoppedIt()
    {
        QFETCH(QString, archive);
        QFETCH(RunFailure, failure);
        QFETCH(int, libraryCode);
        QFETCH(QString, message);
        const ScratchFolder release;
        const std::string path = release.file("game.rar");
        if (archive == "folder") {
            release.makeFolder("game.rar");
        } else if (archive == "text") {
            release.write("game.rar", textBytes(3000).toStdString());
        } else if (archive == "damaged data") {
            // Stored with -m0, so the entry's data bytes sit in the volume unchanged and a flipped
            // bit reaches the checksum instead of the decompressor.
            packArchive(release, "game.rar", {{"a.bin", randomBytes(20000, 5)}}, {"-m0"});
            QByteArray bytes = readBytes(path);
            // Block 0 is the archive's main header, so block 1 must be the file entry; the
            // QCOMPARE below makes sure of that.
            const Rar5Block entry = rar5Blocks(bytes).at(1);
            QCOMPARE(entry.type, Rar5FileBlock);
            // The middle of the data area, which lies between the end of the entry's header and
            // the end of its block. Damage there leaves the headers readable, so the run fails on
            // the entry, not on opening the archive.
            const qsizetype middle = (entry.headerEnd + entry.end) / 2;
            bytes[middle] = char(bytes[middle] ^ 0x10);
            release.write("game.rar", bytes.toStdString());
        }
        release.makeFolder("dest");
        RecordingObserver observer;

        const RunOutcome outcome = runInto(release.file("dest"), path, observer);
        QCOMPARE(outcome.ending, RunEnding::Failed);
        QCOMPARE(outcome.failure, failure);
        QCOMPARE(outcome.libraryCode, libraryCode);
        QCOMPARE(QString::fromStdString(failureMessage(outcome)), message.arg(QString::fromStdString(path)));
    }

    // Whatever the library answers, a failed run has words for it: none
    // leaves the status line claiming that the run goes on. Codes the
    // library may add later show their number.
    void everyFailureHasWords()
    {
        QStringList wordless;
        for (RunFailure failure : {RunFailure::ArchiveOpen, RunFailure::CommentBroken, RunFailure::Header,
                                   RunFailure::Entry}) {
            // Goes one past BadPassword to include a code outside the named ones.
            for (int code = RarUnit::NoMemory; code <= RarUnit::BadPassword + 1; ++code) {
                RunOutcome outcome = failedWith(failure, code);
                outcome.volume = "/r/x.rar";
                if (failureMessage(outcome).empty())
                    wordless << QString("failure %1, code %2").arg(int(failure)).arg(code);
            }
        }
        for (VolumeState state : {VolumeState::HeaderBroken, VolumeState::Cut}) {
            // Volume failures are told apart by volumeState, not by a library code, so each state
            // is tried on its own.
            RunOutcome outcome = failedWith(RunFailure::Volume);
            outcome.volumeState = state;
            if (failureMessage(outcome).empty())
                wordless << QString("volume state %1").arg(int(state));
        }
        QVERIFY2(wordless.isEmpty(), qPrintable(wordless.join(", ")));
        // A code without words of its own is shown as its number.
        QCOMPARE(failureMessage(failedWith(RunFailure::Entry, 99)), std::string("Error 99"));
        // An outcome that did not fail has no message, so an empty string there means success, not
        // a missing text.
        QCOMPARE(failureMessage(RunOutcome{}), std::string());
    }

    void entryNamesLoseOuterBlanks_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray("data/a.txt") << "data/a.txt";
        // Spaces, tabs and line breaks at either end are dropped; the space inside the name is
        // kept.
        QTest::newRow("blanks and controls") << QByteArray(" \t a b \r\n") << "a b";
        // The name ends at the first zero byte, even when bytes follow it.
        QTest::newRow("cut at a zero") << QByteArray("ab\0cd", 5) << "ab";
        QTest::newRow("non-ASCII kept") << QByteArray("cr\xc3\xa9" "dits ") << QString::fromUtf8("crédits");
        QTest::newRow("all blank") << QByteArray("   ") << "";
    }

    void entryNamesLoseOuterBlanks()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(entryNameOf(stored.toStdString())), shown);
    }

    void nonAsciiNamesSurviveACLocale()
    {
        const ScratchFolder release;
        const Contents contents{{"cr\xc3\xa9" "dits.txt", textBytes(500)}};
        const std::string archive = packArchive(release, "game.rar", contents);
        release.makeFolder("dest");
        // The C locale alone classifies no byte above 127 as a character. useUtf8CharacterTypes
        // has to make the é in the name survive; the check is that the file is written under its
        // UTF-8 name.
        std::setlocale(LC_CTYPE, "C");
        useUtf8CharacterTypes();
        RecordingObserver observer;
        QVERIFY(runInto(release.file("dest"), release.file(archive), observer).whole());
        QCOMPARE(readBytes(release.file("dest/cr\xc3\xa9" "dits.txt")), contents.begin()->second);
    }
    // At a disk prompt the user may take out the medium of the volume
    // before: the run holds nothing of it, and the volume put back in its
    // place after the prompt is taken.
    void nothingOfTheVolumeBeforeIsHeldAtAPrompt()
    {
        const ScratchFolder release;
        const Contents contents{{"data/big.bin", randomBytes(40000, 11)}, {"readme.txt", textBytes(500)}};
        // At 15 KiB per stored volume, the 40000 random bytes and the text fill exactly three
        // volumes, part1 to part3.
        QCOMPARE(packArchive(release, "set.rar", contents, {"-m0", "-v15k"}), std::string("set.part1.rar"));
        release.makeFolder("away");
        for (const char *volume : {"set.part2.rar", "set.part3.rar"})
            QVERIFY(QFile::rename(volume, QStringLiteral("away/") + volume));
        release.makeFolder("dest");
        RecordingObserver observer;
        // One Inserted answer for each of the two volumes that are away.
        observer.answers = {DiskPromptAnswer::Inserted, DiskPromptAnswer::Inserted};
        QStringList heldAtPrompts;
        std::string before = release.file("set.part1.rar");
        // Runs at each prompt before it is answered. It records any descriptor still open on the
        // previous volume, then moves the asked-for volume back to the path the run asked for.
        // Setting before to that path makes the next prompt check this volume.
        observer.beforeAnswer = [&](const std::string &asked) {
            heldAtPrompts << descriptorsOn(before);
            const std::string name = std::filesystem::path(asked).filename().string();
            QFile::rename(QString::fromStdString(release.file("away/" + name)), QString::fromStdString(asked));
            before = asked;
        };
        const RunOutcome outcome = runInto(release.file("dest"), release.file("set.part1.rar"), observer);
        QVERIFY(outcome.whole());
        QCOMPARE(observer.prompts.size(), 2);
        // An empty list means that at neither prompt was the previous volume held open.
        QCOMPARE(heldAtPrompts, QStringList());
        QCOMPARE(readBytes(release.file("dest/data/big.bin")), contents.at("data/big.bin"));
    }
};

// Adds the class to the test registry, so it runs without a main of its own.
REGISTER_TEST(CallbacksTest)
#include "callbacks_test.moc"
