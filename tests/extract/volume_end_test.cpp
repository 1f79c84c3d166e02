/*
 * Checks setEndOf, which reads a volume file's tail and says whether it is the last of its set,
 * whether more volumes follow, or that it cannot tell. The data rows build each volume's bytes in
 * memory. Some come from real rar output, some from oldFormatArchive with its end block flags set
 * or left out, and some are a real volume cut short or damaged. The test writes each one to a
 * scratch file and compares the answer with the row.
 */
#include "extract/volume_end.h"
#include "tests/extract/archives.h"
#include "tests/support/test_registry.h"

#include <QTest>

// Lets SetEnd serve as a column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(SetEnd)

namespace {

Contents someEntries()
{
    return {{"data/a.bin", randomBytes(6000, 1)}, {"readme.txt", textBytes(300)}};
}

} // namespace

// Whether a volume is the last of its set, from its tail alone: what rar
// writes, the old format's end block with and without its flag, and tails
// that hold no whole end block.
class VolumeEndTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheEndBlock_data()
    {
        QTest::addColumn<QByteArray>("volume");
        QTest::addColumn<SetEnd>("expected");
        ScratchFolder folder;
        // Stored (-m0) with no volume switch, so rar writes a single file, which must read as the
        // last.
        const std::string lone = packArchive(folder, "lone.rar", someEntries(), {"-m0"});
        QTest::newRow("a lone archive") << readBytes(folder.file(lone)) << SetEnd::LastVolume;
        // The volume switch splits the entries into 3k parts named set.part1, set.part2 and so on.
        // The rows below take part3 as the last.
        packArchive(folder, "set.rar", someEntries(), {"-m0", "-v3k"});
        QTest::newRow("first of a set") << readBytes(folder.file("set.part1.rar")) << SetEnd::MoreVolumes;
        QTest::newRow("middle of a set") << readBytes(folder.file("set.part2.rar")) << SetEnd::MoreVolumes;
        QTest::newRow("last of a set") << readBytes(folder.file("set.part3.rar")) << SetEnd::LastVolume;
        QTest::newRow("old format, lone") << oldFormatArchive(someEntries()) << SetEnd::LastVolume;
        QTest::newRow("old format, more to come")
            << oldFormatArchive(someEntries(), {.volumeOfSet = true, .moreVolumes = true}) << SetEnd::MoreVolumes;
        QTest::newRow("old format without its end block")
            << oldFormatArchive(someEntries(), {.endBlock = false, .volumeOfSet = true}) << SetEnd::CannotTell;
        QByteArray cut = readBytes(folder.file("set.part3.rar"));
        // Dropping the final two bytes leaves the end block incomplete, so it must not be read as
        // one.
        cut.chop(2);
        QTest::newRow("end block cut short") << cut << SetEnd::CannotTell;
        QByteArray damaged = readBytes(folder.file("set.part1.rar"));
        const qsizetype endBlock = rar5Blocks(damaged).constLast().start;
        // Flipping one bit in the first byte of the last block keeps the file's length but breaks
        // that block's checksum.
        damaged[endBlock] = char(damaged[endBlock] ^ 0x40);
        QTest::newRow("end block's checksum failing") << damaged << SetEnd::CannotTell;
        QTest::newRow("no archive at all") << randomBytes(4096, 7) << SetEnd::CannotTell;
        QTest::newRow("empty") << QByteArray() << SetEnd::CannotTell;
    }

    void readsTheEndBlock()
    {
        QFETCH(QByteArray, volume);
        QFETCH(SetEnd, expected);
        const ScratchFolder folder;
        folder.write("volume.rar", volume.toStdString());
        QCOMPARE(setEndOf(folder.file("volume.rar")), expected);
    }
};

REGISTER_TEST(VolumeEndTest)
#include "volume_end_test.moc"
