/*
 * Checks isUsersOwnFile, which decides for a file given relative to a top folder whether it counts
 * as the user's own, as an unprivileged second user sees it. Each row builds a medium/tmp folder
 * with a given owner and mode, optionally a release folder inside it, and a volume file. A forked
 * child then drops to uid 2001 and reports the verdict through its exit status. Root is needed
 * both to hand files to other users and to switch users, so without it the test is skipped.
 */
#include "base/users_own_file.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The rules as whoever runs the tests sees them are the volume search's
// table (tests/extract/volume_search_test.cpp), where a volume on a medium is
// found or passed over.
class UsersOwnFileTest : public QObject {
    Q_OBJECT

private slots:
    // The rules as another user than root sees them, where root's folders
    // count as the user's own: a release folder unpacked into /tmp.
    void aStickyFolderKeepsTheUsersEntries_data()
    {
        QTest::addColumn<QString>("stickyOwner");
        QTest::addColumn<int>("stickyMode");
        QTest::addColumn<QString>("releaseOwner"); // empty: the volume lies in the sticky folder itself
        QTest::addColumn<QString>("volumeOwner");
        QTest::addColumn<bool>("found");
        // In these rows a world-writable folder on the way passes only with the sticky bit and an
        // owner that is root or the user, the release folder must be the user's or root's, and the
        // volume file must be the user's.
        QTest::newRow("the user's release folder in /tmp") << "root" << 01777 << "user" << "user" << true;
        QTest::newRow("root's release folder in /tmp") << "root" << 01777 << "root" << "user" << true;
        QTest::newRow("in a sticky folder of the user's") << "user" << 01777 << "user" << "user" << true;
        QTest::newRow("in a sticky folder of another user") << "other" << 01777 << "user" << "user" << false;
        QTest::newRow("in a folder all may write to") << "root" << 0777 << "user" << "user" << false;
        QTest::newRow("another user's folder in /tmp") << "root" << 01777 << "other" << "other" << false;
        QTest::newRow("another user's file in the user's folder") << "root" << 01777 << "user" << "other" << false;
        QTest::newRow("the user's file in /tmp itself") << "root" << 01777 << "" << "user" << true;
        QTest::newRow("another user's file in /tmp itself") << "root" << 01777 << "" << "other" << false;
    }

    void aStickyFolderKeepsTheUsersEntries()
    {
        QFETCH(QString, stickyOwner);
        QFETCH(int, stickyMode);
        QFETCH(QString, releaseOwner);
        QFETCH(QString, volumeOwner);
        QFETCH(bool, found);
        if (::geteuid() != 0)
            QSKIP("playing a second user takes root");
        const uid_t user = 2001;
        // "user" maps to 2001, "root" to 0 and any other name to 2002; give sets owner and group
        // to the same number.
        const auto uidOf = [&](const QString &owner) { return owner == "user" ? user : owner == "root" ? 0 : 2002; };
        const auto give = [](const std::string &path, uid_t owner, mode_t mode) {
            QCOMPARE(::chown(path.c_str(), owner, owner), 0);
            QCOMPARE(::chmod(path.c_str(), mode), 0);
        };
        ScratchFolder folder;
        // The scratch folder is opened to others so the child, once it runs as uid 2001, can reach
        // the medium at all.
        QCOMPARE(::chmod(folder.path().c_str(), 0755), 0);
        folder.makeFolder("medium/tmp");
        give(folder.file("medium/tmp"), uidOf(stickyOwner), mode_t(stickyMode));
        // An empty release owner puts the volume straight into the sticky folder.
        const std::string relative = releaseOwner.isEmpty() ? "tmp/game.part2.rar" : "tmp/game/game.part2.rar";
        if (!releaseOwner.isEmpty()) {
            folder.makeFolder("medium/tmp/game");
            give(folder.file("medium/tmp/game"), uidOf(releaseOwner), 0755);
        }
        folder.write("medium/" + relative, "volume");
        give(folder.file("medium/" + relative), uidOf(volumeOwner), 0644);

        const std::string top = folder.file("medium");
        const pid_t child = ::fork();
        if (child == 0) {
            // Groups and the group id are dropped before the user id, since once the uid is 2001
            // the process may no longer change them. _exit then reports 2 if the switch failed, 1
            // if the file counts as the user's own and 0 otherwise, without running the copied
            // process's exit handlers.
            const bool asUser = ::setgroups(0, nullptr) == 0 && ::setresgid(user, user, user) == 0
                && ::setresuid(user, user, user) == 0;
            ::_exit(!asUser ? 2 : isUsersOwnFile(top, relative) ? 1 : 0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        // A status of 2 fails the test instead of being read as a verdict.
        QVERIFY2(WEXITSTATUS(status) != 2, "could not become the second user");
        QCOMPARE(WEXITSTATUS(status) == 1, found);
    }
};

REGISTER_TEST(UsersOwnFileTest)
#include "users_own_file_test.moc"
