/*
 * Checks volume_names' naming of the next volume against the name the rar library itself asks for.
 * Each row writes an empty old-format volume flagged as having a successor and opens it through
 * RarUnit. It then records the name the library requests through its volume callback. The
 * library's request, numbersVolumesByPart's verdict and nextVolumeNames' primary name must all
 * match the row. The alternative name must be the one the old-style rule gives.
 */
#include "extract/rar_unit.h"
#include "extract/volume_check.h"
#include "extract/volume_names.h"
#include "tests/extract/archives.h"
#include "tests/support/test_registry.h"

#include <QTest>

namespace {

// Reads the library's name for the volume it asks for, and stops it there.
struct AskedName {
    std::string asked;
    int ChangeVolume(char *volumeName, int mode)
    {
        // Only a request for the next volume's name is recorded; other modes leave asked as it
        // was.
        if (mode == RarUnit::VolumeAsk)
            asked = volumeName;
        return 0;
    }
    int ProcessData(int) { return 1; }
};

// The name the library asks for after the volume at `path`: an empty volume
// of a set whose end block says the next one follows.
std::string askedByTheLibrary(const std::string &path)
{
    char comment[1] = {};
    const RarUnit::OpenedArchive archive = RarUnit::RAROpenArchive(path, comment, 0);
    if (archive.openResult != RarUnit::Success)
        return "not opened: " + std::to_string(archive.openResult);
    AskedName recorder;
    RarUnit::SetCallbackReceiver(archive.handle.get(), recorder);
    RarUnit::EntryHeader header;
    RarUnit::RARReadHeader(archive.handle.get(), header);
    // Empty if the library read the header without asking for another volume.
    return recorder.asked;
}

} // namespace

// The run finds the next volume by the names the library would open, so they
// are checked against the library itself.
class VolumeNamesTest : public QObject {
    Q_OBJECT

private slots:
    void theNextVolumeIsNamedAsByTheLibrary_data()
    {
        QTest::addColumn<QString>("volume");
        QTest::addColumn<bool>("numberedByPart");
        QTest::addColumn<QString>("next");
        QTest::newRow("part1") << "game.part1.rar" << true << "game.part2.rar";
        // Numbers grow past their width: part9 goes to part10 and part99 to part100, while the
        // leading zero of part09 is not kept.
        QTest::newRow("part9") << "game.part9.rar" << true << "game.part10.rar";
        QTest::newRow("part09") << "game.part09.rar" << true << "game.part10.rar";
        QTest::newRow("part99") << "game.part99.rar" << true << "game.part100.rar";
        QTest::newRow("part07of10") << "game.part07of10.rar" << true << "game.part08of10.rar";
        // A self-extracting first volume still leads to a .rar successor.
        QTest::newRow("self-extracting") << "game.part1.exe" << true << "game.part2.rar";
        QTest::newRow("digits in the folder") << "cd1/game.part1.rar" << true << "cd1/game.part2.rar";
        // With no digits to count up, the library's answer changes the name's first letter, game
        // to hame, and the row pins that answer.
        QTest::newRow("no number") << "game.rar" << true << "hame.rar";
        QTest::newRow("old, first") << "game.rar" << false << "game.r00";
        QTest::newRow("old, r00") << "game.r00" << false << "game.r01";
        QTest::newRow("old, r09") << "game.r09" << false << "game.r10";
        // Old-style numbers carry into the extension's first letter: r99 becomes s00, and 999
        // becomes a00.
        QTest::newRow("old, r99") << "game.r99" << false << "game.s00";
        QTest::newRow("old, 001") << "game.001" << false << "game.002";
        QTest::newRow("old, 999") << "game.999" << false << "game.a00";
        QTest::newRow("old, self-extracting") << "game.exe" << false << "game.r00";
        QTest::newRow("old, no extension") << "game" << false << "game.r00";
    }

    void theNextVolumeIsNamedAsByTheLibrary()
    {
        QFETCH(QString, volume);
        QFETCH(bool, numberedByPart);
        QFETCH(QString, next);
        const ScratchFolder folder;
        folder.makeFolder("cd1");
        const std::string path = folder.file(volume.toStdString());
        folder.write(volume.toStdString(),
                     oldFormatArchive({}, {.volumeOfSet = true, .moreVolumes = true, .numberedByPart = numberedByPart})
                         .toStdString());
        const std::string expected = folder.file(next.toStdString());

        QCOMPARE(askedByTheLibrary(path), expected);
        QCOMPARE(numbersVolumesByPart(path), numberedByPart);
        QCOMPARE(nextVolumeNames(path, numberedByPart).primary, expected);
        // The alternative must equal the name the old-style rule gives for the same path.
        QCOMPARE(nextVolumeNames(path, numberedByPart).alternative, nextVolumeNames(path, false).primary);
    }
};

REGISTER_TEST(VolumeNamesTest)
#include "volume_names_test.moc"
