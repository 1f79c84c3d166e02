#include "base/paths.h"
#include "extract/volume_check.h"
#include "tests/extract/archives.h"
#include "tests/support/test_registry.h"

#include <QProcess>
#include <QTest>

namespace {

QString nameOf(VolumeState state)
{
    switch (state) {
    case VolumeState::Whole: return "whole";
    case VolumeState::HeaderBroken: return "header broken";
    case VolumeState::Cut: return "cut";
    case VolumeState::LeftToLibrary: return "left to library";
    }
    return "?";
}

// Two stored entries, so that their data can be found in the archive.
const Contents &twoEntries()
{
    static const Contents contents{{"a.txt", textBytes(500)}, {"b.dat", randomBytes(600, 5)}};
    return contents;
}

const Contents &oldFormatEntries()
{
    static const Contents contents{{"a.txt", textBytes(130)}, {"c.txt", QByteArray()}, {"sub/b.dat", randomBytes(200, 6)}};
    return contents;
}

// The two with an empty file between them: a header without data, so that
// its quick-open copy ends exactly where the next header starts.
const Contents &withAnEmptyEntry()
{
    static const Contents contents = [] {
        Contents three = twoEntries();
        three["a2.txt"] = QByteArray();
        return three;
    }();
    return contents;
}

QByteArray madeByRar(const QStringList &options, const Contents &contents = twoEntries())
{
    const ScratchFolder folder;
    return readBytes(folder.file(packArchive(folder, "t.rar", contents, QStringList{"-m0"} + options)));
}

// One block after the signature: a service header claiming 2^64 - 40 bytes of
// data, so that its end lands back on its own start once added to it.
QByteArray wrappingBlock()
{
    QByteArray fields(29, '\0');
    const quint32 low = 0xFFFFFFD8, high = 0xFFFFFFFF;
    for (int i = 0; i < 4; ++i) {
        fields[i] = char(low >> (8 * i));      // packed size, at 7
        fields[25 + i] = char(high >> (8 * i)); // its upper half, at 32
    }
    return QByteArray("Rar!\x1A\x07\x00", 7) + oldFormatHeader(0x7A, 0x8000 | 0x0100, fields);
}

qsizetype endOfData(const QByteArray &archive, const QByteArray &data)
{
    return archive.indexOf(data) + data.size();
}

// True when `unrar t` finds the archive sound; it is told not to ask for a password.
bool unrarTestPasses(const std::string &path)
{
    QProcess unrar;
    unrar.start("unrar", {"t", "-idq", "-p-", QString::fromStdString(path)});
    if (!unrar.waitForFinished(60000))
        qFatal("unrar t did not finish");
    return unrar.exitStatus() == QProcess::NormalExit && unrar.exitCode() == 0;
}

} // namespace

class VolumeCheckTest : public QObject {
    Q_OBJECT

private slots:
    void tellsWhatTheHeadersSay_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // What `unrar t` says of the same file, where it is asked: "ok" or "fails".
        QTest::addColumn<QString>("unrarVerdict");

        const QByteArray whole = madeByRar({});
        const QByteArray &a = twoEntries().at("a.txt");
        const QByteArray &b = twoEntries().at("b.dat");
        const qsizetype betweenEntries = endOfData(whole, a);
        const QByteArray stub = "MZ" + randomBytes(5000, 9);
        QTest::newRow("whole") << whole << "whole" << "ok";
        QTest::newRow("cut inside a header") << whole.left(whole.indexOf("b.dat") + 2) << "cut" << "fails";
        QTest::newRow("cut inside data") << whole.left(whole.indexOf(b) + 100) << "cut" << "fails";
        // unrar 6.2 passes this file, with the second entry gone; the end block
        // that every RAR 5 archive ends with is missing.
        QTest::newRow("cut between entries") << whole.left(betweenEntries) << "cut" << "";
        QTest::newRow("cut before the end block") << whole.left(endOfData(whole, b)) << "cut" << "";
        QTest::newRow("cut inside the end block") << whole.chopped(3) << "cut" << "fails";
        QTest::newRow("bytes after the end block") << whole + "trailing" << "whole" << "ok";
        QTest::newRow("behind a self-extracting stub") << stub + whole << "whole" << "ok";
        QTest::newRow("cut behind a self-extracting stub") << stub + whole.left(betweenEntries) << "cut" << "";
        QTest::newRow("a volume with more to come") << madeByRar({"-v1k"}) << "whole" << "";

        // One bit of b.dat's name flipped: its header's checksum fails,
        // unless rar's quick-open copy of the header stands in for it.
        const auto flippedName = [](QByteArray archive) {
            const qsizetype at = archive.indexOf("b.dat");
            archive[at] = char(archive[at] ^ 0x01);
            return archive;
        };
        QTest::newRow("a header's checksum fails") << flippedName(madeByRar({"-qo-"})) << "header broken" << "fails";
        QTest::newRow("damage the quick-open copy hides") << flippedName(madeByRar({"-qo+"})) << "whole" << "ok";
        // One bit of the checksum of the header after an entry without data:
        // the first bytes read of it, which only its own copy holds.
        QTest::newRow("damage the quick-open copy hides, after an entry without data") << [] {
            QByteArray archive = madeByRar({"-qo+"}, withAnEmptyEntry());
            const qsizetype emptyName = archive.indexOf("a2.txt");
            for (const Rar5Block &block : rar5Blocks(archive))
                if (block.start < emptyName && emptyName < block.headerEnd)
                    archive[block.end] = char(archive[block.end] ^ 0x01);
            return archive;
        }() << "whole" << "ok";
        QTest::newRow("damage to the quick-open copy")
            << [] {
                   QByteArray archive = madeByRar({"-qo+"});
                   const qsizetype copy = archive.lastIndexOf("b.dat");
                   archive[copy] = char(archive[copy] ^ 0x01);
                   return archive;
               }()
            << "whole" << "ok";

        const QByteArray encrypted = madeByRar({"-hpsecret"});
        QTest::newRow("encrypted headers") << encrypted << "left to library" << "";
        QTest::newRow("encrypted headers, cut") << encrypted.left(encrypted.size() / 2) << "left to library" << "";
        QTest::newRow("not an archive") << QByteArray("just some text") << "left to library" << "fails";
        QTest::newRow("empty file") << QByteArray() << "left to library" << "fails";
        QTest::newRow("cut inside the signature") << whole.left(5) << "left to library" << "fails";

        const QByteArray old = oldFormatArchive(oldFormatEntries());
        const QByteArray &oldB = oldFormatEntries().at("sub/b.dat");
        QTest::newRow("old format") << old << "whole" << "ok";
        QTest::newRow("old format without end block")
            << oldFormatArchive(oldFormatEntries(), {.endBlock = false}) << "whole" << "ok";
        QTest::newRow("old format cut between entries")
            << old.left(endOfData(old, oldFormatEntries().at("a.txt"))) << "whole" << "ok";
        QTest::newRow("old format cut inside a header") << old.left(old.indexOf("sub\\b.dat") + 2) << "cut" << "fails";
        QTest::newRow("old format cut inside data") << old.left(old.indexOf(oldB) + 50) << "cut" << "fails";
        QTest::newRow("old format cut inside the end block") << old.chopped(2) << "cut" << "fails";
        QTest::newRow("old format, 64-bit sizes")
            << oldFormatArchive(oldFormatEntries(), {.largeSizes = true}) << "whole" << "ok";
        QTest::newRow("old format, 64-bit size past the end")
            << oldFormatArchive(oldFormatEntries(), {.largeSizes = true, .highPackSize = 1}) << "cut" << "fails";
        QTest::newRow("old format, a header's checksum fails") << [&] {
            QByteArray archive = old;
            archive[archive.indexOf("sub\\b.dat")] = 'S';
            return archive;
        }() << "header broken" << "fails";
        QTest::newRow("old format, a data size that wraps the offset round") << wrappingBlock() << "cut" << "fails";
        QTest::newRow("old format, encrypted headers")
            << oldFormatArchive(oldFormatEntries(), {.encryptedHeaders = true}) << "left to library" << "";
        // The library passes over the checksum of the old authenticity and
        // signature blocks only: the comment block and those between are checked.
        const struct {
            quint8 type;
            const char *block;
            const char *expected;
            const char *unrarVerdict;
        } oldBlocks[] = {{0x75, "comment", "header broken", "fails"},
                         {0x76, "authenticity", "whole", "ok"},
                         {0x77, "old service", "header broken", "fails"},
                         {0x78, "old recovery", "header broken", "fails"},
                         {0x79, "signature", "whole", "ok"}};
        for (const auto &row : oldBlocks)
            QTest::addRow("old format, the %s block's checksum fails", row.block)
                << oldFormatArchive(oldFormatEntries(), {.brokenBlock = row.type}) << row.expected << row.unrarVerdict;
    }

    void tellsWhatTheHeadersSay()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(QString, unrarVerdict);
        const ScratchFolder folder;
        folder.write("t.rar", bytes.toStdString());
        QCOMPARE(nameOf(checkVolume(folder.file("t.rar"))), expected);
        if (!unrarVerdict.isEmpty())
            QCOMPARE(QString(unrarTestPasses(folder.file("t.rar")) ? "ok" : "fails"), unrarVerdict);
    }

    // RAR 1.5 to 4 could leave the end block out, but the library goes on to
    // a set's next volume only from an end block that says so or from an
    // entry that goes on.
    void aVolumeOfASetThatEndsBetweenBlocks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("laterVolume");
        QTest::addColumn<QString>("expected");
        const QByteArray withoutEnd = oldFormatArchive(oldFormatEntries(), {.endBlock = false, .volumeOfSet = true});
        QTest::newRow("another volume follows") << withoutEnd << true << "cut";
        QTest::newRow("the last volume") << withoutEnd << false << "whole";
        QTest::newRow("no volume of a set")
            << oldFormatArchive(oldFormatEntries(), {.endBlock = false}) << true << "whole";
        QTest::newRow("an end block that says more follow")
            << oldFormatArchive(oldFormatEntries(), {.volumeOfSet = true, .moreVolumes = true}) << true << "whole";
    }

    void aVolumeOfASetThatEndsBetweenBlocks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, laterVolume);
        QFETCH(QString, expected);
        const ScratchFolder folder;
        folder.write("t.rar", bytes.toStdString());
        QCOMPARE(nameOf(checkVolume(folder.file("t.rar"), laterVolume ? LaterVolume::Present : LaterVolume::Absent)),
                 expected);
    }

    // A volume found elsewhere is taken only where its headers say it goes on.
    void theContinuationCheckEndsOnCraftedSizes()
    {
        const ScratchFolder folder;
        folder.write("previous.rar", oldFormatArchive(oldFormatEntries()).toStdString());
        folder.write("crafted.rar", wrappingBlock().toStdString());
        QVERIFY(!continuesVolume(folder.file("crafted.rar"), folder.file("previous.rar"), "data/big.bin"));
        QCOMPARE(continuationOf(folder.file("crafted.rar"), folder.file("previous.rar"), "data/big.bin"),
                 Continuation::CannotTell);
    }

    // The library opens an archive whose comment is damaged as if it had
    // none; `unrar t` fails it.
    void aDamagedCommentIsTold_data()
    {
        QTest::addColumn<QStringList>("rarOptions");
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<bool>("flipped");
        QTest::newRow("no comment") << QStringList{"-m0"} << QByteArray() << false;
        QTest::newRow("whole") << QStringList{"-m0"} << QByteArray("Greetings") << false;
        QTest::newRow("stored") << QStringList{"-m0"} << QByteArray("Greetings") << true;
        QTest::newRow("compressed") << QStringList{"-m5"} << QByteArray("Greetings") << true;
        QTest::newRow("6 KB") << QStringList{"-m3"} << textBytes(6000) << true;
        QTest::newRow("first of volumes") << QStringList{"-m0", "-v1k"} << textBytes(300) << true;
    }

    void aDamagedCommentIsTold()
    {
        QFETCH(QStringList, rarOptions);
        QFETCH(QByteArray, comment);
        QFETCH(bool, flipped);
        const ScratchFolder folder;
        if (!comment.isEmpty()) {
            folder.write("comment.txt", comment.toStdString());
            rarOptions << "-z" + QString::fromStdString(folder.file("comment.txt"));
        }
        const std::string path = folder.file(packArchive(folder, "t.rar", twoEntries(), rarOptions));
        if (flipped) {
            QByteArray bytes = readBytes(path);
            const qsizetype at = bytes.indexOf(comment.left(8)) + 3;
            QVERIFY(at > 3);
            bytes[at] = char(bytes[at] ^ 0x10);
            folder.write(fileNameOf(path), bytes.toStdString());
        }
        QCOMPARE(commentIsBroken(path), flipped);
        QCOMPARE(unrarTestPasses(path), !flipped);
    }

    void aMissingFileIsLeftToTheLibrary()
    {
        const ScratchFolder folder;
        QCOMPARE(nameOf(checkVolume(folder.file("absent.rar"))), QString("left to library"));
    }
};

REGISTER_TEST(VolumeCheckTest)
#include "volume_check_test.moc"
