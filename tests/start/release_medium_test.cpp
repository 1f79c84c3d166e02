/*
 * Tests setMayAskForVolume, which tells whether the remaining volumes of an archive set may have
 * to be asked for, and isOnChangeableMedium. The ScratchFolder is the current directory, so
 * relative names such as game.part4.rar reach the volumes packArchive writes there. Each row of
 * the data table sets up one layout, by packing, removing a volume, cutting the last one short or
 * putting a FIFO where the first would be, and compares the answer.
 */
#include "start/release_medium.h"
#include "tests/extract/archives.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <cstdlib>
#include <sys/stat.h>

namespace {

Contents setEntries()
{
    // 10000 bytes plus a text, stored with -m0 in 3 KB volumes (-v3k), are enough for at least
    // four volumes, which the removal rows check first.
    return {{"data/a.bin", randomBytes(10000, 3)}, {"readme.txt", textBytes(200)}};
}

} // namespace

// Whether the start must expect a disk prompt: the set's volumes beside the
// first, walked by name to the one whose end block says it is the last.
class ReleaseMediumTest : public QObject {
    Q_OBJECT

private slots:
    void tellsWhetherTheSetMayAskForAVolume_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("mayAsk");
        QTest::newRow("a lone archive") << "lone" << false;
        QTest::newRow("the whole set beside the first") << "whole set" << false;
        QTest::newRow("the last volume elsewhere") << "without part4" << true;
        QTest::newRow("a middle volume elsewhere") << "without part2" << true;
        QTest::newRow("the last volume's end cut off") << "last cut" << true;
        QTest::newRow("no archive") << "none" << false;
        QTest::newRow("a FIFO in the archive's place") << "fifo" << false;
    }

    void tellsWhetherTheSetMayAskForAVolume()
    {
        QFETCH(QString, layout);
        QFETCH(bool, mayAsk);
        const ScratchFolder folder;
        // The name packArchive returns for the first volume of a split set.
        std::string first = "game.part1.rar";
        if (layout == "lone")
            first = packArchive(folder, "game.rar", setEntries(), {"-m0"});
        else if (layout == "fifo")
            QCOMPARE(::mkfifo(first.c_str(), 0600), 0);
        else if (layout != "none")
            QCOMPARE(packArchive(folder, "game.rar", setEntries(), {"-m0", "-v3k"}), first);
        if (layout == "without part4" || layout == "without part2") {
            // layout.mid(8) drops "without " (8 characters), so "without part4" removes
            // game.part4.rar.
            QVERIFY(QFile::exists("game.part4.rar"));
            QVERIFY(QFile::remove(QStringLiteral("game.%1.rar").arg(layout.mid(8))));
        }
        if (layout == "last cut") {
            QFile last("game.part4.rar");
            QVERIFY(last.open(QIODevice::ReadWrite));
            // Three bytes are cut from the last volume, so its end block is incomplete and the set
            // cannot be known to be whole.
            QVERIFY(last.resize(last.size() - 3));
        }
        QCOMPARE(setMayAskForVolume(folder.file(first)), mayAsk);
    }

    // The root's and the home folder's file systems stay; any other may be
    // taken out.
    void tellsAChangeableMedium()
    {
        const ScratchFolder folder;
        const QByteArray home = qgetenv("HOME");
        // HOME is pointed at the scratch folder, so that folder's file system counts as the home
        // one.
        qputenv("HOME", QByteArray::fromStdString(folder.path()));
        QVERIFY(!isOnChangeableMedium(folder.path()));
        QVERIFY(!isOnChangeableMedium("/"));
        // /proc/self lies on a file system that is neither the root's nor the home folder's.
        QVERIFY(isOnChangeableMedium("/proc/self"));
        // A path that does not exist reads as not changeable.
        QVERIFY(!isOnChangeableMedium(folder.file("missing")));
        qputenv("HOME", home);
    }
};

REGISTER_TEST(ReleaseMediumTest)
#include "release_medium_test.moc"
