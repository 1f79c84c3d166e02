/*
 * Checks the search for a set's next volume across mounted media. pathInsideMedium cuts a volume's
 * path down to its place within the medium that holds it. findVolumeFile looks for that place on
 * each medium, and otherwise for the file name at a medium's top. Rows make three folders listed
 * as mounted media and place files, folders, pipes, links and device nodes in them. Further tests
 * cover letter case, ownership and modes, and whether a found path fits the library's name buffer
 * with its terminating zero.
 */
#include "extract/rar_unit.h"
#include "extract/volume_search.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_registry.h"

#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Three media side by side in a scratch folder, as a desktop mounts them.
std::vector<MountRecord> mediaIn(const ScratchFolder &folder)
{
    std::vector<MountRecord> media;
    for (const char *label : {"GAME_CD1", "GAME_CD2", "THIRD"}) {
        folder.makeFolder(label);
        // All three share one device and file system type, so only the mount point and label tell
        // them apart.
        media.push_back({folder.file(label), "iso9660", "/dev/sr0", label});
    }
    return media;
}

// "name" a file, "name/" a folder, "name|" a pipe.
void makeEntry(const ScratchFolder &folder, const QString &entry)
{
    // Strips the trailing marker, so "a/b/" and "a/b|" both name a/b.
    const std::string name = entry.chopped(entry.endsWith('/') || entry.endsWith('|') ? 1 : 0).toStdString();
    // Makes the parent folders first. For a name without a slash the path is ".", the scratch
    // folder itself.
    folder.makeFolder(QFileInfo(QString::fromStdString(name)).path().toStdString());
    if (entry.endsWith('/'))
        folder.makeFolder(name);
    else if (entry.endsWith('|'))
        QCOMPARE(::mkfifo(folder.file(name).c_str(), 0644), 0);
    else
        folder.write(name, "volume");
}

} // namespace

class VolumeSearchTest : public QObject {
    Q_OBJECT

private slots:
    void theVolumeIsFoundOnAnyMedium_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("found");
        const QString same2 = "GAME_CD2/setup/game.part2.rar";
        const QString same3 = "THIRD/setup/game.part2.rar";
        QTest::newRow("same place on another medium") << QStringList{same2} << same2;
        QTest::newRow("top of another medium") << QStringList{"THIRD/game.part2.rar"} << "THIRD/game.part2.rar";
        // A copy at the asked place on a later medium wins over one at the top of an earlier
        // medium. The same place is tried on THIRD before GAME_CD2's top.
        QTest::newRow("same place before the top of an earlier medium")
            << QStringList{"GAME_CD2/game.part2.rar", same3} << same3;
        // The medium the request came from is searched too, and its copy beats the one on
        // GAME_CD2.
        QTest::newRow("back where it was asked for")
            << QStringList{"GAME_CD1/setup/game.part2.rar", same2} << "GAME_CD1/setup/game.part2.rar";
        // Only regular files count. A folder or a pipe at the right place is skipped and the
        // search goes on.
        QTest::newRow("a folder of that name is passed over") << QStringList{same2 + "/", same3} << same3;
        QTest::newRow("a pipe of that name is passed over") << QStringList{same2 + "|", same3} << same3;
        QTest::newRow("on no medium") << QStringList{"GAME_CD2/setup/other.rar", "THIRD/setup/game.part3.rar"}
                                      << QString();
        // Only the asked place and each medium's top are looked at; a copy under another folder is
        // not found.
        QTest::newRow("in another folder of a medium") << QStringList{"THIRD/data/game.part2.rar"} << QString();
        // Sets are made where letter case does not count.
        QTest::newRow("its name in another case") << QStringList{"GAME_CD2/setup/GAME.PART2.RAR"}
                                                  << "GAME_CD2/setup/GAME.PART2.RAR";
        // Two names in one folder that differ only by case make that folder's match ambiguous. It
        // is skipped and the top of THIRD is used.
        QTest::newRow("two names differing only by case tell nothing")
            << QStringList{"GAME_CD2/setup/GAME.PART2.RAR", "GAME_CD2/setup/Game.Part2.rar", "THIRD/game.part2.rar"}
            << "THIRD/game.part2.rar";
        // Case is ignored in the file's name only; the folders leading to it must match exactly.
        QTest::newRow("its folder in another case") << QStringList{"GAME_CD2/SETUP/game.part2.rar"} << QString();
    }

    void theVolumeIsFoundOnAnyMedium()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, found);
        ScratchFolder folder;
        const std::vector<MountRecord> media = mediaIn(folder);
        for (const QString &entry : entries)
            makeEntry(folder, entry);
        const std::string asked = folder.file("GAME_CD1/setup/game.part2.rar");

        const std::optional<std::string> result = findVolumeFile(pathInsideMedium(asked, media), media);
        QCOMPARE(QString::fromStdString(result.value_or("")),
                 found.isEmpty() ? QString() : QString::fromStdString(folder.file(found.toStdString())));
    }

    void thePathInsideIsTakenFromTheMediumHoldingIt_data()
    {
        QTest::addColumn<QStringList>("mountPoints");
        QTest::addColumn<QString>("volumePath");
        QTest::addColumn<QString>("inside");
        QTest::newRow("on a mounted medium") << QStringList{"/", "/media/u/CD1"}
                                             << "/media/u/CD1/setup/game.part2.rar" << "setup/game.part2.rar";
        QTest::newRow("at the top of a medium") << QStringList{"/", "/media/u/CD1"} << "/media/u/CD1/game.part2.rar"
                                                << "game.part2.rar";
        // A mount point counts only at a whole path component. /media/u/CD does not hold
        // /media/u/CD1, so "/" holds it and the inside path is everything after the leading slash.
        QTest::newRow("a mount point cut inside a name") << QStringList{"/", "/media/u/CD"}
                                                         << "/media/u/CD1/game.part2.rar"
                                                         << "media/u/CD1/game.part2.rar";
        // The path is normalised before it is cut, so "./" and doubled slashes drop out.
        QTest::newRow("dots and doubled slashes") << QStringList{"/", "/media/u/CD1"}
                                                  << "/media/u/CD1/./setup//game.part2.rar"
                                                  << "setup/game.part2.rar";
    }

    void thePathInsideIsTakenFromTheMediumHoldingIt()
    {
        QFETCH(QStringList, mountPoints);
        QFETCH(QString, volumePath);
        QFETCH(QString, inside);
        std::vector<MountRecord> volumes;
        // Every record shares one device; only the mount points matter here.
        for (const QString &mountPoint : mountPoints)
            volumes.push_back({mountPoint.toStdString(), "ext4", "/dev/sda1", ""});
        QCOMPARE(QString::fromStdString(pathInsideMedium(volumePath.toStdString(), volumes)), inside);
    }

    // Only a place the user controls: what another user could have put there
    // is passed over as if absent.
    void onlyAPlaceTheUserControlsCounts_data()
    {
        QTest::addColumn<QString>("change"); // done to GAME_CD2 or its volume
        QTest::addColumn<bool>("found");
        QTest::newRow("the user's own file") << "" << true;
        QTest::newRow("owned by another user") << "file owner" << false;
        QTest::newRow("a folder others may write to") << "folder 0777" << false;
        // Only the owner of an entry, or of the sticky folder, may rename or
        // remove it; others may only add entries of their own.
        QTest::newRow("a sticky folder all may write to") << "folder 1777" << true;
        QTest::newRow("a sticky folder of another user") << "folder 1777 owner" << false;
        QTest::newRow("a folder another group may write to") << "folder other group" << false;
        QTest::newRow("a folder the user's own group may write to") << "folder own group" << true;
        QTest::newRow("a folder of another user") << "folder owner" << false;
        QTest::newRow("a sticky mount point") << "medium 1777" << true;
        QTest::newRow("a mount point all may write to") << "medium 0777" << false;
        QTest::newRow("a link to a volume") << "file link" << false;
        QTest::newRow("a folder that is a link") << "folder link" << false;
        QTest::newRow("a device") << "device" << false;
    }

    void onlyAPlaceTheUserControlsCounts()
    {
        QFETCH(QString, change);
        QFETCH(bool, found);
        ScratchFolder folder;
        const std::vector<MountRecord> media = mediaIn(folder);
        const std::string setup = folder.file("GAME_CD2/setup");
        const std::string volume = setup + "/game.part2.rar";
        // The id handed to chown as another user's, used both as owner and as group.
        const uid_t otherUser = 54321;
        // Links and a device node take the place of the plain file at the asked place. Every other
        // row starts from the user's own plain file and then changes owners or modes.
        if (change == "folder link") {
            makeEntry(folder, "elsewhere/game.part2.rar");
            // setup itself becomes a link to a folder holding the volume, so the file is only
            // reached through a linked folder.
            QCOMPARE(::symlink(folder.file("elsewhere").c_str(), setup.c_str()), 0);
        } else if (change == "file link") {
            makeEntry(folder, "elsewhere/game.part2.rar");
            folder.makeFolder("GAME_CD2/setup");
            QCOMPARE(::symlink(folder.file("elsewhere/game.part2.rar").c_str(), volume.c_str()), 0);
        } else if (change == "device") {
            folder.makeFolder("GAME_CD2/setup");
            // A failed mknod skips the row rather than failing it.
            if (::mknod(volume.c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0)
                QSKIP("this machine does not let the tests make a device node");
        } else {
            makeEntry(folder, "GAME_CD2/setup/game.part2.rar");
        }
        const auto setMode = [](const std::string &path, mode_t mode) { QCOMPARE(::chmod(path.c_str(), mode), 0); };
        const auto setOwner = [](const std::string &path, uid_t user, gid_t group) {
            // Handing a file to another owner needs privileges; without them the row is skipped.
            if (::chown(path.c_str(), user, group) != 0)
                QSKIP("this machine does not let the tests give files to another user");
        };
        if (change == "file owner")
            setOwner(volume, otherUser, ::getegid());
        else if (change == "folder 0777")
            setMode(setup, 0777);
        else if (change == "folder 1777")
            setMode(setup, 01777);
        else if (change == "folder other group") {
            // The folder is writable by a group that is not the user's effective group, so its
            // members could place files there.
            setOwner(setup, ::geteuid(), otherUser);
            setMode(setup, 0775);
        } else if (change == "folder own group") {
            // The same mode with the user's own effective group counts as a place the user
            // controls.
            setOwner(setup, ::geteuid(), ::getegid());
            setMode(setup, 0775);
        } else if (change == "folder owner")
            setOwner(setup, otherUser, otherUser);
        else if (change == "folder 1777 owner") {
            setOwner(setup, otherUser, otherUser);
            setMode(setup, 01777);
        } else if (change == "medium 1777")
            setMode(folder.file("GAME_CD2"), 01777);
        else if (change == "medium 0777")
            setMode(folder.file("GAME_CD2"), 0777);

        const std::string asked = folder.file("GAME_CD1/setup/game.part2.rar");
        // Only GAME_CD2 holds a copy, so a refused copy leaves nothing found.
        QCOMPARE(findVolumeFile(pathInsideMedium(asked, media), media).value_or(""), found ? volume : std::string());
    }

    void theNameFitsTheLibrarysBufferToTheLastByte_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("handedBack");
        // The library's room for the name, the terminating zero among them.
        const int room = int(RarUnit::VolumeNameCapacity);
        // A path of room - 1 bytes leaves space for the terminating zero and is handed back; one
        // byte longer is not.
        QTest::addRow("%d bytes", room - 1) << room - 1 << true;
        QTest::addRow("%d bytes", room) << room << false;
    }

    void theNameFitsTheLibrarysBufferToTheLastByte()
    {
        QFETCH(int, length);
        QFETCH(bool, handedBack);
        ScratchFolder folder;
        const std::vector<MountRecord> media = mediaIn(folder);
        const std::string fileName = "game.part2.rar";
        // The trailing slash is part of top, so top + inside is the full path.
        const std::string top = folder.file("GAME_CD2/");
        // Folders of at most 200 bytes a name, the last one making up the length.
        std::string inside;
        // left counts the bytes still to fill with folder names, each with its slash.
        for (std::size_t left = std::size_t(length) - top.size() - fileName.size(); left > 0;) {
            // Each name takes at most 200 bytes, and one byte of left is kept for its slash. For
            // left = 202, a 200-byte name would leave 1. So the name becomes 199, leaving 2 for a
            // one-byte folder and its slash.
            std::size_t name = std::min<std::size_t>(left - 1, 200);
            if (left - name - 1 == 1)
                --name; // a single byte left over would make an empty name
            // The letter follows the length so far, so folders at different depths get different
            // names.
            inside += std::string(name, char('a' + inside.size() % 26)) + "/";
            left -= name + 1;
        }
        inside += fileName;
        makeEntry(folder, QString::fromStdString("GAME_CD2/" + inside));
        // Confirms the loop built a path of exactly the asked length.
        QCOMPARE(int(folder.file("GAME_CD2/" + inside).size()), length);
        QCOMPARE(findVolumeFile(inside, media).value_or(""), handedBack ? top + inside : std::string());
    }

    // The library reads a name handed back from a buffer of limited size.
    void aPathTooLongForTheLibraryIsNotHandedBack()
    {
        ScratchFolder folder;
        const std::vector<MountRecord> media = mediaIn(folder);
        std::string deep;
        // Six 200-byte folders, each with its slash, plus the file name make the inside path alone
        // 1220 bytes.
        for (char letter : {'a', 'b', 'c', 'd', 'e', 'f'})
            deep += std::string(200, letter) + "/";
        const std::string inside = deep + "game.part2.rar";
        makeEntry(folder, QString::fromStdString("GAME_CD2/" + inside));
        // Guards the premise: the full path must not fit the library's buffer once its terminating
        // zero is counted.
        QVERIFY(folder.file("GAME_CD2/" + inside).size() >= RarUnit::VolumeNameCapacity);
        QVERIFY(!findVolumeFile(inside, media));

        // A copy too long to hand back does not end the search; the shorter copy at the top of
        // THIRD is found.
        makeEntry(folder, "THIRD/game.part2.rar");
        QCOMPARE(findVolumeFile(inside, media).value_or(""), folder.file("THIRD/game.part2.rar"));
    }
};

REGISTER_TEST(VolumeSearchTest)
#include "volume_search_test.moc"
