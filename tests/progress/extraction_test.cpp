/*
 * Runs whole extractions of archives packed or written byte by byte for each test, and checks what
 * lands on disk, the status lines the run showed and which boxes came up. Each test builds an
 * ExtractionFixture, puts an archive in its release folder, sometimes damages bytes or takes
 * volumes away, then calls createWindows with the archive name before extract. Afterwards the
 * fixture's statuses, destination folder and recorded boxes, and the global Form4 and Form1
 * windows, are checked. verifyFinished and verifyStoppedWith check the line the run ended on.
 */
#include "extract/run_messages.h"
#include "launcher/main_window.h"
#include "progress/progress_window.h"
#include "tests/progress/archive_fixture.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QTest>
#include <sys/stat.h>
#include <functional>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {

// Text, random bytes, a zero-length file and entries under two folders, so one archive covers
// compressed and incompressible data, empty output and nested directories.
Contents sampleContents()
{
    return {{"readme.txt", textBytes(3000)},
            {"data/level1.dat", randomBytes(70000, 1)},
            {"data/empty.txt", QByteArray()},
            {"docs/manual.txt", textBytes(90000)}};
}

// A tmpfs over the folder, where the machine lets the tests mount one.
bool mountTmpfs(const std::string &folder, const char *options, unsigned long flags = 0)
{
    // Succeeds only where the process may mount; a false result sends callers to a fallback or a
    // skip. flags passes mount options such as MS_RDONLY through unchanged.
    return ::mount("tmpfs", folder.c_str(), "tmpfs", flags, options) == 0;
}

} // namespace

class ExtractionTest : public QObject {
    Q_OBJECT

private slots:
    // Rows differ only in the rar switches: -s makes a solid archive, -m5 is the strongest method,
    // -m0 stores, and -v40k splits into 40k volumes. A single archive ends on "Ready...", a set on
    // the line for its last volume.
    void unpacksEveryEntryByteExact_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("lastVolumeLine");
        QTest::newRow("single volume") << QStringList{} << "Ready...";
        QTest::newRow("solid") << QStringList{"-s", "-m5"} << "Ready...";
        QTest::newRow("stored") << QStringList{"-m0"} << "Ready...";
        QTest::newRow("volumes") << QStringList{"-v40k", "-m0"} << "Unpacking > game.part5.rar";
    }

    void unpacksEveryEntryByteExact()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, lastVolumeLine);
        ExtractionFixture run;
        const Contents contents = sampleContents();
        const std::string archive = packArchive(run.release, "game.rar", contents, options);
        run.createWindows(archive);
        run.extract();

        run.verifyUnpacked(contents);
        // The folder must exist even though the checks above go by files.
        QVERIFY(QDir(QString::fromStdString(run.destinationFile("data"))).exists());
        run.verifyFinished(lastVolumeLine);
        // The bar is back at zero once the run has ended.
        QCOMPARE(Form4->ProgressBar1->Position(), 0);
        // The largest entry got its own status line.
        QVERIFY(run.statuses.contains("Extracting docs/manual.txt"));
        QCOMPARE(run.windows->boxes.shown, ShownBoxes{});
        // Nothing lands beside the destination.
        QVERIFY(!QFile::exists(QString::fromStdString(run.release.file("readme.txt"))));
    }

    void theCommentShowsUntilTheFirstEntry()
    {
        ExtractionFixture run;
        run.release.write("comment.txt", "Greetings from the release");
        const std::string archive = packArchive(run.release, "game.rar", {{"a.txt", textBytes(100)}},
                                                {"-z" + QString::fromStdString(run.release.file("comment.txt"))});
        run.createWindows(archive);
        run.extract();
        // mid takes the comment's line and the one after it, so the first entry's line must follow
        // the comment with nothing in between.
        QCOMPARE(run.statuses.mid(run.statuses.indexOf("Comentario:Greetings from the release"), 2),
                 (QStringList{"Comentario:Greetings from the release", "Extracting a.txt"}));
    }

    void aCommentTooBigForTheBufferIsNotShown()
    {
        ExtractionFixture run;
        run.release.write("comment.txt", QByteArray(20000, 'c').toStdString());
        const std::string archive = packArchive(run.release, "game.rar", {{"a.txt", textBytes(100)}},
                                                {"-z" + QString::fromStdString(run.release.file("comment.txt"))});
        run.createWindows(archive);
        run.extract();
        // A 20000-byte comment is never shown as a "Comentario:" line, yet the run still ends
        // normally with the progress window hidden.
        for (const QString &status : run.statuses)
            QVERIFY(!status.startsWith("Comentario:"));
        QVERIFY(!Form4->Visible());
    }

    // The library opens it as if it had no comment; the run stops before
    // anything is written, as `unrar t` fails it.
    void aDamagedCommentStopsTheRunBeforeAnyEntry()
    {
        ExtractionFixture run;
        run.release.write("comment.txt", "Greetings from the release");
        const std::string archive = packArchive(run.release, "game.rar", {{"a.txt", textBytes(100)}},
                                                {"-z" + QString::fromStdString(run.release.file("comment.txt"))});
        // The comment is stored as plain text, so its first byte can be found and changed in the
        // packed bytes.
        QByteArray bytes = readBytes(run.release.file(archive));
        const qsizetype at = bytes.indexOf("Greetings");
        QVERIFY(at > 0);
        // Flipping the low bit turns 'G' (0x47) into 'F' (0x46), so the stored comment no longer
        // matches its CRC.
        bytes[at] = char(bytes[at] ^ 0x01);
        run.release.write(archive, bytes.toStdString());
        run.createWindows(archive);
        run.extract();
        run.verifyStoppedWith("CRC error");
        // The run must stop before a.txt is written.
        QVERIFY(QDir(QString::fromStdString(run.destination)).isEmpty());
    }

    // A set of RAR 1.5 to 4 volumes named game.rar, game.r00, written byte by
    // byte: the run follows the old names. Cut right after an entry, with no
    // end block to lead on, the first volume is no whole archive while the
    // second is there.
    void anOldFormatSetIsFollowedByItsOldNames_data()
    {
        QTest::addColumn<bool>("firstCutAfterItsEntry");
        QTest::newRow("whole") << false;
        QTest::newRow("first cut after its entry") << true;
    }

    void anOldFormatSetIsFollowedByItsOldNames()
    {
        QFETCH(bool, firstCutAfterItsEntry);
        ExtractionFixture run;
        const Contents first{{"a.txt", textBytes(300)}}, second{{"b.txt", textBytes(200)}};
        // Without its end block the first volume ends right after a.txt.
        run.release.write("game.rar", oldFormatArchive(first, {.endBlock = !firstCutAfterItsEntry, .volumeOfSet = true,
                                                               .moreVolumes = true})
                                          .toStdString());
        run.release.write("game.r00", oldFormatArchive(second, {.volumeOfSet = true}).toStdString());
        run.createWindows("game.rar");
        run.extract();
        if (firstCutAfterItsEntry) {
            // Only a.txt is written before the run stops at the cut.
            run.verifyStoppedWith(UnexpectedEndMessage);
            run.verifyOnlyUnpacked(first);
        } else {
            run.verifyOnlyUnpacked({*first.begin(), *second.begin()});
            // A whole set ends on the line for the second volume's old name.
            run.verifyFinished("Unpacking > game.r00");
        }
        QCOMPARE(run.windows->boxes.shown, ShownBoxes{});
    }

    void anArchiveWithoutEntriesEndsAtOnce()
    {
        ExtractionFixture run;
        const std::string archive = packArchive(run.release, "game.rar", {{"a.txt", textBytes(100)}});
        // Leaves a valid archive with no entries, so the run has nothing to extract.
        stripEntries(run.release.file(archive));
        run.createWindows(archive);
        run.extract();
        for (const QString &status : run.statuses)
            QVERIFY(!status.startsWith("Extracting"));
        QVERIFY(!Form4->Visible());
        // The main window is enabled again once the empty run ends.
        QVERIFY(Form1->Enabled());
        QVERIFY(QDir(QString::fromStdString(run.destination)).isEmpty());
    }

    void openFailuresStopWithTheirMessage_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QByteArray>("archiveBytes");
        QTest::addColumn<QString>("prefix");
        // "none" writes nothing, so opening fails on a missing file.
        QTest::newRow("missing") << "none" << QByteArray() << "Cannot open ";
        QTest::newRow("not an archive") << "file" << QByteArray("just some text, no archive") << "Is not RAR archive:";
        QTest::newRow("empty file") << "file" << QByteArray() << "Is not RAR archive:";
        // Opening it would wait for a writer for good.
        QTest::newRow("a FIFO") << "fifo" << QByteArray() << "Cannot open ";
    }

    void openFailuresStopWithTheirMessage()
    {
        QFETCH(QString, place);
        QFETCH(QByteArray, archiveBytes);
        QFETCH(QString, prefix);
        ExtractionFixture run;
        if (place == "file")
            run.release.write("game.rar", archiveBytes.toStdString());
        if (place == "fifo")
            QCOMPARE(::mkfifo(run.release.file("game.rar").c_str(), 0644), 0);
        run.createWindows("game.rar");
        run.extract();
        // The message is the row's prefix followed by the archive's full path.
        run.verifyStoppedWith(prefix + QString::fromStdString(run.release.file("game.rar")));
        QVERIFY(QDir(QString::fromStdString(run.destination)).isEmpty());
    }

    void damagedDataStopsTheRun()
    {
        ExtractionFixture run;
        const QByteArray data = textBytes(50000);
        // Stored with -m0, so the entry's text appears as is in the archive and its bytes can be
        // found.
        const std::string archive = packArchive(run.release, "game.rar", {{"a.txt", data}}, {"-m0"});
        QByteArray bytes = readBytes(run.release.file(archive));
        // Searching for 64 bytes taken at offset 20000 finds the entry's data and not a header.
        const qsizetype at = bytes.indexOf(data.mid(20000, 64));
        QVERIFY(at > 0);
        // XOR with 0x55 changes four bits of one data byte, so the entry's CRC fails.
        bytes[at + 10] = char(bytes[at + 10] ^ 0x55);
        run.release.write(archive, bytes.toStdString());
        run.createWindows(archive);
        run.extract();
        run.verifyStoppedWith("CRC error");
    }

    void aBrokenHeaderAfterSomeEntriesIsAFailure()
    {
        ExtractionFixture run;
        // Without -qo- rar keeps a copy of the headers that hides the damage.
        const Contents contents{{"a.txt", textBytes(2000)}, {"b.txt", textBytes(3000)}};
        const std::string archive = packArchive(run.release, "game.rar", contents, {"-m0", "-qo-"});
        QByteArray bytes = readBytes(run.release.file(archive));
        const qsizetype second = bytes.indexOf("b.txt");
        QVERIFY(second > 0);
        bytes[second] = 'X'; // the header's CRC no longer matches
        run.release.write(archive, bytes.toStdString());
        run.createWindows(archive);
        run.extract();
        // The entry before the broken header is still written in full.
        QCOMPARE(readBytes(run.destinationFile("a.txt")), contents.at("a.txt"));
        run.verifyStoppedWith("File header broken");
    }

    void aPasswordProtectedEntryIsReported()
    {
        ExtractionFixture run;
        // -psecret encrypts the entry's data but leaves its name readable, so the run reaches the
        // entry before it needs the password.
        const std::string archive = packArchive(run.release, "game.rar", {{"a.txt", textBytes(2000)}}, {"-psecret"});
        run.createWindows(archive);
        run.extract();
        run.verifyStoppedWith("Password required");
    }

    // The failure's message is what the user is left with: a close request
    // while the run is under way does not take the window away before it.
    void aCloseRequestDuringAFailingRunIsIgnored()
    {
        ExtractionFixture run;
        const Contents contents{{"a.dat", randomBytes(150000, 9)}};
        // 150000 stored bytes in 40k volumes give at least three parts.
        const std::string archive = packArchive(run.release, "game.rar", contents, {"-v40k", "-m0"});
        const QString missing = QString::fromStdString(run.release.file("game.part3.rar"));
        // Renaming the third part away makes the run reach a volume it cannot open.
        QVERIFY(QFile::rename(missing, missing + ".away"));
        run.createWindows(archive);
        // Asked at the first pass of pending events inside the run; asked
        // again until the run has begun, since showing the windows passes
        // events too.
        bool requestedWhileRunning = false;
        std::function<void()> requestClose = [&] {
            // Label2 is still enabled before the run begins, so the request is queued again until
            // the run is under way.
            if (Form4->Label2->Enabled()) {
                QMetaObject::invokeMethod(qApp, requestClose, Qt::QueuedConnection);
            } else if (Form4->Running && !requestedWhileRunning) {
                requestedWhileRunning = true;
                Form4->Handle()->close();
            }
        };
        QMetaObject::invokeMethod(qApp, requestClose, Qt::QueuedConnection);
        // The prompt for the missing volume is answered Cancel, ending the run with its failure.
        run.windows->boxes.nextAnswer(mrCancel);
        run.extract();
        QVERIFY(requestedWhileRunning);
        run.verifyStoppedWith("Volume open error");
    }

    void namesLeavingTheDestinationLandInsideIt()
    {
        ExtractionFixture run;
        // The process id keeps the names apart from other runs sharing the folders.
        const std::string outsideName = "escape-" + std::to_string(::getpid()) + ".txt";
        const std::string rootedName = "rooted-" + std::to_string(::getpid()) + ".txt";
        const std::string archive =
            packArchive(run.release, "game.rar", {{"a.txt", textBytes(100)}, {"b.txt", textBytes(200)}});
        // rar's rn command renames the entries inside the archive, one to a name that climbs out
        // through "..", the other to an absolute one.
        runRar(run.release, {"rn", "-idq", QString::fromStdString(archive), "a.txt",
                             QString::fromStdString("../" + outsideName), "b.txt",
                             QString::fromStdString("/" + rootedName)});
        run.createWindows(archive);
        run.extract();

        // The result is kept before the file is removed, so a stray file at the root is cleaned up
        // even when the check fails.
        const bool wroteAtRoot = QFile::exists(QString::fromStdString("/" + rootedName));
        QFile::remove(QString::fromStdString("/" + rootedName));
        QVERIFY(!wroteAtRoot);
        QVERIFY(!QFile::exists(QString::fromStdString(run.release.file(outsideName))));
        QCOMPARE(readBytes(run.destinationFile(outsideName)), textBytes(100));
        QCOMPARE(readBytes(run.destinationFile(rootedName)), textBytes(200));
    }

    void writeFailuresStopTheRun_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("status");
        // A read-only destination fails at creating the file, a full one at writing it.
        QTest::newRow("read-only destination") << true << "File create error";
        QTest::newRow("full disk") << false << "Write error";
    }

    void writeFailuresStopTheRun()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, status);
        ExtractionFixture run;
        const std::string archive = packArchive(run.release, "game.rar", {{"big.dat", randomBytes(300000, 3)}});
        run.createWindows(archive);
        // The 64k tmpfs is too small for the 300000 random bytes of big.dat.
        if (readOnly ? mountTmpfs(run.destination, "size=1m", MS_RDONLY) : mountTmpfs(run.destination, "size=64k")) {
            run.extract();
            // The working directory is moved out of the mount before it is unmounted.
            QDir::setCurrent(QString::fromStdString(run.release.path()));
            ::umount(run.destination.c_str());
        } else if (!readOnly) {
            // Without a mount, the limit held for this scope cuts the write at 64 KiB instead.
            const FileSizeLimit limit(64 * 1024);
            run.extract();
        } else {
            // A read-only destination cannot be produced without the mount.
            QSKIP("this machine does not let the tests mount a read-only tmpfs");
        }
        run.verifyStoppedWith(status);
    }

    void aSecondVisitOffersNoAction()
    {
        ExtractionFixture run;
        const std::string archive = packArchive(run.release, "game.rar", {{"a.txt", textBytes(100)}});
        run.createWindows(archive);
        run.extract();
        QVERIFY(!Form4->Visible());
        // The second run finds a.txt gone, so it could write it again.
        QFile::remove(QString::fromStdString(run.destinationFile("a.txt")));
        run.extract();
        QVERIFY(!QFile::exists(QString::fromStdString(run.destinationFile("a.txt"))));
        // The window stays shown with Label2 disabled, and no file is written.
        QVERIFY(Form4->Visible());
        QVERIFY(!Form4->Label2->Enabled());
    }

    void aRequestToEndDuringTheRunWaitsForItsEnd()
    {
        ExtractionFixture run;
        const Contents contents = sampleContents();
        const std::string archive = packArchive(run.release, "game.rar", contents);
        run.createWindows(archive);
        // Delivered by the first pass of pending events inside the run.
        QMetaObject::invokeMethod(qApp, [] { Form1->Handle()->close(); }, Qt::QueuedConnection);
        run.extract();
        QVERIFY(Application->Terminated());
        // The run still unpacks every entry before the end takes effect.
        run.verifyUnpacked(contents);
        QVERIFY(!Form4->Visible());
    }
};

// Adds the class to the registry that runs the test classes.
REGISTER_TEST(ExtractionTest)
#include "extraction_test.moc"
