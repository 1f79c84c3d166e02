#include "extract/volume_check.h"
#include "tests/extract/archive_fixture.h"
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

QByteArray madeByRar(const QStringList &options)
{
    const ScratchFolder folder;
    return readBytes(folder.file(packArchive(folder, "t.rar", twoEntries(), QStringList{"-m0"} + options)));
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
        QTest::newRow("old format, encrypted headers")
            << oldFormatArchive(oldFormatEntries(), {.encryptedHeaders = true}) << "left to library" << "";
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

    void aMissingFileIsLeftToTheLibrary()
    {
        const ScratchFolder folder;
        QCOMPARE(nameOf(checkVolume(folder.file("absent.rar"))), QString("left to library"));
    }
};

REGISTER_TEST(VolumeCheckTest)
#include "volume_check_test.moc"
