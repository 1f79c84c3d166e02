/*
 * Checks the byte-level path helpers joinPath, parentOf, fileNameOf, pathComponents and
 * absolutePath with table-driven rows. QByteArray and std::string are converted only to carry the
 * data. Each table includes a row with bytes that are not UTF-8, to show they pass through
 * unchanged. The absolutePath rows create and enter a folder inside a scratch folder, so the
 * expected result is built from that folder's resolved real path.
 */
#include "base/paths.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray toBytes(const std::string &path)
{
    // Both helpers copy bytes one for one with no text decoding, so a non-UTF-8 name survives the
    // round trip.
    return QByteArray::fromStdString(path);
}

std::string toPath(const QByteArray &bytes)
{
    return bytes.toStdString();
}

} // namespace

// Names are bytes: 0xE9 is "é" in Latin-1 and 0xFF no UTF-8 at all; both
// must come through every step unchanged.
class PathsTest : public QObject {
    Q_OBJECT

private slots:
    void joinsWithOneSeparator_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("joined");
        QTest::newRow("folder and name") << QByteArray("/home/user") << QByteArray("game")
                                         << QByteArray("/home/user/game");
        QTest::newRow("root") << QByteArray("/") << QByteArray("game") << QByteArray("/game");
        QTest::newRow("trailing slash") << QByteArray("/media/CD1/") << QByteArray("game.part2.rar")
                                        << QByteArray("/media/CD1/game.part2.rar");
        QTest::newRow("relative path as the name") << QByteArray("/media/CD2") << QByteArray("setup/game.rar")
                                                   << QByteArray("/media/CD2/setup/game.rar");
        QTest::newRow("bare folder") << QByteArray("setup") << QByteArray("game.rar") << QByteArray("setup/game.rar");
        // An empty folder gives the bare name with no separator, while an empty name, in the next
        // row, still gets one: /home/.
        QTest::newRow("empty folder") << QByteArray() << QByteArray("game.rar") << QByteArray("game.rar");
        QTest::newRow("empty name") << QByteArray("/home") << QByteArray() << QByteArray("/home/");
        QTest::newRow("not UTF-8") << QByteArray("/media/caf\xE9") << QByteArray("\xFF.rar")
                                   << QByteArray("/media/caf\xE9/\xFF.rar");
    }

    void joinsWithOneSeparator()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, joined);
        QCOMPARE(toBytes(joinPath(toPath(folder), toPath(name))), joined);
    }

    void splitsAtTheLastSeparator_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("parent");
        QTest::addColumn<QByteArray>("fileName");
        QTest::newRow("file in a folder") << QByteArray("/home/user/game.rar") << QByteArray("/home/user")
                                          << QByteArray("game.rar");
        QTest::newRow("top-level name") << QByteArray("/game") << QByteArray("/") << QByteArray("game");
        // The root is its own parent with an empty file name, and a trailing slash likewise leaves
        // an empty file name.
        QTest::newRow("root") << QByteArray("/") << QByteArray("/") << QByteArray();
        QTest::newRow("trailing slash") << QByteArray("/home/user/") << QByteArray("/home/user") << QByteArray();
        QTest::newRow("relative path") << QByteArray("setup/game.rar") << QByteArray("setup") << QByteArray("game.rar");
        // A path without a separator, even an empty one, has '.' as its parent.
        QTest::newRow("bare name") << QByteArray("game.rar") << QByteArray(".") << QByteArray("game.rar");
        QTest::newRow("empty") << QByteArray() << QByteArray(".") << QByteArray();
        QTest::newRow("not UTF-8") << QByteArray("/caf\xE9/\xFF\xE9.rar") << QByteArray("/caf\xE9")
                                   << QByteArray("\xFF\xE9.rar");
    }

    void splitsAtTheLastSeparator()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, parent);
        QFETCH(QByteArray, fileName);
        QCOMPARE(toBytes(parentOf(toPath(path))), parent);
        QCOMPARE(toBytes(fileNameOf(toPath(path))), fileName);
    }

    void componentsLeaveOutWhatSaysNothing_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArrayList>("components");
        // The empty names from the doubled slash and the trailing slash drop out, as does '.'.
        QTest::newRow("absolute, doubled and dot names") << QByteArray("/home//user/./game/")
                                                         << QByteArrayList{"home", "user", "game"};
        QTest::newRow("root") << QByteArray("/") << QByteArrayList{};
        QTest::newRow("empty") << QByteArray() << QByteArrayList{};
        // '..' is not resolved against 'a'; the caller decides what it means.
        QTest::newRow("dot-dot kept for the caller") << QByteArray("a/../b") << QByteArrayList{"a", "..", "b"};
        QTest::newRow("not UTF-8") << QByteArray("caf\xE9/\xFF") << QByteArrayList{"caf\xE9", "\xFF"};
    }

    void componentsLeaveOutWhatSaysNothing()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArrayList, components);
        QByteArrayList found;
        for (const std::string &name : pathComponents(toPath(path)))
            found << toBytes(name);
        QCOMPARE(found, components);
    }

    void absolutePathStartsAtTheCurrentDirectory_data()
    {
        QTest::addColumn<QByteArray>("enter"); // from a scratch folder
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("expected"); // a relative one from the scratch folder's real path
        QTest::newRow("bare name") << QByteArray(".") << QByteArray("game.rar") << QByteArray("game.rar");
        QTest::newRow("relative path") << QByteArray(".") << QByteArray("setup/game.rar")
                                       << QByteArray("setup/game.rar");
        QTest::newRow("folder not UTF-8") << QByteArray("caf\xE9") << QByteArray("\xFF.rar")
                                          << QByteArray("caf\xE9/\xFF.rar");
        // Entering / checks that the directory and the name are joined by a single separator,
        // giving /game.rar, not //game.rar.
        QTest::newRow("root: one separator") << QByteArray("/") << QByteArray("game.rar") << QByteArray("/game.rar");
        // An absolute path is returned without resolving '..' or the doubled slash.
        QTest::newRow("absolute path as it is") << QByteArray("caf\xE9") << QByteArray("/media/../CD1//x")
                                                << QByteArray("/media/../CD1//x");
    }

    void absolutePathStartsAtTheCurrentDirectory()
    {
        QFETCH(QByteArray, enter);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, expected);
        const ScratchFolder folder;
        char real[PATH_MAX];
        // absolutePath is expected to start from the resolved directory. The scratch folder's own
        // path may pass through a link, so it is resolved first.
        QVERIFY(::realpath(folder.path().c_str(), real));
        // The folder to enter is made relative to the current directory, the scratch folder; '/'
        // and '.' need none.
        if (enter != "/" && enter != ".")
            QCOMPARE(::mkdir(enter.constData(), 0700), 0);
        QCOMPARE(::chdir(enter.constData()), 0);
        // Only a relative expectation gets the real path in front. For example, a bare name with
        // enter '.' becomes real/game.rar.
        if (!expected.startsWith('/'))
            expected = QByteArray(real) + "/" + expected;
        QCOMPARE(toBytes(absolutePath(toPath(path))), expected);
    }
};

REGISTER_TEST(PathsTest)
#include "paths_test.moc"
