/*
 * Checks two file helpers against real files in scratch folders. HeldFile::hold must take only a
 * regular file or a link to one, and its name() must keep reaching that file until the hold is
 * dropped. removeFileBelowCurrentDirectory must delete only a regular file under the current
 * directory, never going through a link or a '..'. Contents are read back with contentsOf, which
 * returns an empty string when a file cannot be opened.
 */
#include "base/fs.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

bool exists(const std::string &path)
{
    return QFile::exists(QString::fromStdString(path));
}

std::string contentsOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

class FsTest : public QObject {
    Q_OBJECT

private slots:
    // What is held is a regular file that can be read; anything else at the
    // path, or nothing, is not, and nothing at the path is opened on the way.
    void onlyARegularFileIsHeld_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("held");
        QTest::newRow("a file") << "file" << true;
        QTest::newRow("a link to a file") << "link" << true;
        QTest::newRow("a link that leads nowhere") << "dangling" << false;
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("a FIFO") << "fifo" << false;
        QTest::newRow("a device") << "device" << false;
    }

    void onlyARegularFileIsHeld()
    {
        QFETCH(QString, place);
        QFETCH(bool, held);
        ScratchFolder folder;
        const std::string path = folder.file("game.rar");
        // This file is written in every row, so the link row has a target holding the same bytes
        // the file row writes.
        folder.write("elsewhere.rar", "volume");
        if (place == "file")
            folder.write("game.rar", "volume");
        else if (place == "link")
            QCOMPARE(::symlink(folder.file("elsewhere.rar").c_str(), path.c_str()), 0);
        else if (place == "dangling")
            QCOMPARE(::symlink(folder.file("none.rar").c_str(), path.c_str()), 0);
        else if (place == "folder")
            folder.makeFolder("game.rar");
        else if (place == "fifo")
            QCOMPARE(::mkfifo(path.c_str(), 0644), 0);
        else if (place == "device" && ::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0)
            QSKIP("this machine does not let the tests make a device node");

        const std::optional<HeldFile> file = HeldFile::hold(path);
        QCOMPARE(file.has_value(), held);
        if (file)
            QCOMPARE(contentsOf(file->name()), std::string("volume"));
    }

    // The held name keeps reaching the file that was held, whatever is put
    // at its path afterwards, until the hold ends.
    void theHeldNameReachesTheFileHeld()
    {
        ScratchFolder folder;
        folder.write("game.rar", "checked");
        std::optional<HeldFile> file = HeldFile::hold(folder.file("game.rar"));
        QVERIFY(file);
        const std::string name = file->name();
        // Removing the path and writing a new file there must not change what the held name
        // reaches.
        QVERIFY(QFile::remove(QString::fromStdString(folder.file("game.rar"))));
        folder.write("game.rar", "swapped in");
        QCOMPARE(contentsOf(name), std::string("checked"));

        file.reset();
        // Once the hold ends, the name reaches nothing readable, and contentsOf gives the empty
        // string.
        QCOMPARE(contentsOf(name), std::string());
    }

    void aFileIsRemovedByItsPathBelowTheCurrentDirectoryOnly()
    {
        ScratchFolder outside;
        outside.write("keep.bin", "outside");
        ScratchFolder destination;
        destination.makeFolder("data");
        destination.makeFolder("data/levels");
        destination.write("data/cut.bin", "half");
        QVERIFY(::symlink(outside.path().c_str(), destination.file("away").c_str()) == 0);

        // Relative paths resolve in destination, the scratch folder made last, which the test
        // relies on being the current directory.
        QVERIFY(removeFileBelowCurrentDirectory("data/cut.bin"));
        QVERIFY(!exists(destination.file("data/cut.bin")));
        // A folder stays, and so does what a link points to.
        QVERIFY(!removeFileBelowCurrentDirectory("data/levels"));
        QVERIFY(QDir(QString::fromStdString(destination.file("data/levels"))).exists());
        // The file is reachable through the away link but is not removed, nor is it through the
        // '..' path that follows.
        QVERIFY(!removeFileBelowCurrentDirectory("away/keep.bin"));
        QVERIFY(!removeFileBelowCurrentDirectory(
            "../" + QDir(QString::fromStdString(outside.path())).dirName().toStdString() + "/keep.bin"));
        QVERIFY(exists(outside.file("keep.bin")));
        QVERIFY(!removeFileBelowCurrentDirectory("data/missing.bin"));
        // An empty path is refused, as is the missing file above.
        QVERIFY(!removeFileBelowCurrentDirectory(""));
    }
};

REGISTER_TEST(FsTest)
#include "fs_test.moc"
