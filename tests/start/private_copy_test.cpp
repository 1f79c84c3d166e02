/*
 * Tests the private copy of a release's carried folder: makePrivateCopy, isPrivatePlace,
 * removeStaleCopies and removePrivateCopyOf. Each test works inside a ScratchFolder, builds the
 * carried folder with makeCarriedFolder where it needs one, and points XDG_RUNTIME_DIR and
 * XDG_CACHE_HOME at scratch folders through PrivatePlaces, which restores them when it goes out of
 * scope. The checks read the result back through small helpers: file contents, mode bits taken
 * without following links, the installer-copy.* folders in a place, and whether a folder's flock
 * is held by another open. In the main test the copy is made, checked, survives removeStaleCopies
 * while still locked, and is then removed by removePrivateCopyOf.
 */
#include "start/private_copy.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns "<unreadable>" when the open fails, so a missing file fails the QCOMPARE with that text
// instead of matching an empty expectation.
std::string readFile(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<unreadable>");
}

// lstat rather than stat, so for a link the mode is the link's own and S_ISLNK can be tested on
// it; if lstat fails, the zeroed struct gives mode 0.
mode_t modeOf(const std::string &path)
{
    struct stat info{};
    ::lstat(path.c_str(), &info);
    return info.st_mode;
}

QStringList copiesIn(const std::string &place)
{
    // Lists only the folders whose names match installer-copy.*, so other folders in the place do
    // not count.
    return QDir(QString::fromStdString(place)).entryList({QStringLiteral("installer-copy.*")}, QDir::Dirs | QDir::Hidden);
}

// Whether some other open of the folder holds its lock.
bool isLocked(const std::string &folder)
{
    // Opens a second description of the folder; flock locks belong to an open file description, so
    // a lock held through makePrivateCopy's descriptor refuses this non-blocking attempt with
    // EWOULDBLOCK.
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Only EWOULDBLOCK counts as locked; if the open failed, the descriptor is -1, flock fails
    // with another errno, and the folder reads as unlocked.
    const bool refused = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return refused;
}

// The environment variables that name the private places, set for a test
// and put back after it.
class PrivatePlaces {
public:
    // The old values are read in the initialisers, before the constructor body overwrites them, so
    // the destructor can put them back.
    PrivatePlaces(const std::string &runtime, const std::string &cache)
        : runtime_(qgetenv("XDG_RUNTIME_DIR"))
        , cache_(qgetenv("XDG_CACHE_HOME"))
    {
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache));
    }
    ~PrivatePlaces()
    {
        qputenv("XDG_RUNTIME_DIR", runtime_);
        qputenv("XDG_CACHE_HOME", cache_);
    }

private:
    QByteArray runtime_;
    QByteArray cache_;
};

// A release's carried folder: the program, a library under its own name and
// its link, the platform plugin, the licences, and a FIFO, which a copy must
// never open.
void makeCarriedFolder(const ScratchFolder &folder)
{
    folder.makeFolder("carried");
    folder.makeFolder("carried/lib");
    folder.makeFolder("carried/plugins");
    folder.makeFolder("carried/plugins/platforms");
    folder.makeFolder("carried/licences");
    folder.write("carried/installer", "the program");
    ::chmod(folder.file("carried/installer").c_str(), 0755);
    // A 3 MiB library (3 << 20 = 3145728 bytes of 'q'), so the byte-for-byte check covers a file
    // of real size.
    folder.write("carried/lib/libQt6Core.so.6.4.2", std::string(3 << 20, 'q'));
    ::symlink("libQt6Core.so.6.4.2", folder.file("carried/lib/libQt6Core.so.6").c_str());
    folder.write("carried/plugins/platforms/libqxcb.so", "the plugin");
    folder.write("carried/licences/qt.txt", "the licence");
    ::mkfifo(folder.file("carried/lib/a.fifo").c_str(), 0600);
}

} // namespace

class PrivateCopyTest : public QObject {
    Q_OBJECT

private slots:
    // What the program maps, byte for byte and link for link, in a locked
    // folder only the user can enter; the licences and the FIFO stay behind.
    void copiesWhatTheProgramMaps()
    {
        const ScratchFolder folder;
        makeCarriedFolder(folder);
        folder.makeFolder("runtime");
        ::chmod(folder.file("runtime").c_str(), 0700);
        const PrivatePlaces places(folder.file("runtime"), folder.file("cache"));

        const std::optional<std::string> program = makePrivateCopy(folder.file("carried/"));
        QVERIFY(program);
        // The copy's folder is the program's path up to its last '/'.
        const std::string copy = program->substr(0, program->rfind('/'));
        // Exactly one copy sits in the runtime place, named by the last component of that folder's
        // path.
        QCOMPARE(copiesIn(folder.file("runtime")), QStringList{QString::fromStdString(copy.substr(copy.rfind('/') + 1))});
        QCOMPARE(modeOf(copy) & 0777, mode_t(0700));
        QCOMPARE(readFile(*program), std::string("the program"));
        QVERIFY(modeOf(*program) & S_IXUSR);
        QCOMPARE(readFile(copy + "/lib/libQt6Core.so.6.4.2"), std::string(3 << 20, 'q'));
        QVERIFY(S_ISLNK(modeOf(copy + "/lib/libQt6Core.so.6")));
        QCOMPARE(QFile::symLinkTarget(QString::fromStdString(copy + "/lib/libQt6Core.so.6")),
                 QString::fromStdString(copy + "/lib/libQt6Core.so.6.4.2"));
        QCOMPARE(readFile(copy + "/plugins/platforms/libqxcb.so"), std::string("the plugin"));
        QVERIFY(!QFile::exists(QString::fromStdString(copy + "/licences")));
        QVERIFY(!QFile::exists(QString::fromStdString(copy + "/lib/a.fifo")));
        // After makePrivateCopy returns, the copy's folder is still locked through another
        // description, which is what makes it live for removeStaleCopies.
        QVERIFY(isLocked(copy));
        // The cache folder is never created when the runtime place was usable.
        QVERIFY(!QFile::exists(folder.file("cache").c_str()));

        // A running program's copy is no stale one.
        removeStaleCopies();
        QVERIFY(QFile::exists(QString::fromStdString(*program)));
        QVERIFY(removePrivateCopyOf(*program));
        QVERIFY(copiesIn(folder.file("runtime")).isEmpty());
    }

    void judgesAPlace_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("usable");
        QTest::newRow("the user's own, mode 700") << "own" << true;
        QTest::newRow("writable by all") << "mode 777" << false;
        QTest::newRow("writable by the group") << "mode 770" << false;
        QTest::newRow("another user's") << "other owner" << false;
        QTest::newRow("a link to the user's own") << "link" << false;
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("too small for the copy") << "too small" << false;
    }

    void judgesAPlace()
    {
        QFETCH(QString, kind);
        QFETCH(bool, usable);
        const ScratchFolder folder;
        folder.makeFolder("own");
        ::chmod(folder.file("own").c_str(), 0700);
        std::string place = folder.file("own");
        // A need of 1 MiB fits any scratch folder; "too small" asks for 2^60 bytes, more than the
        // file system offers.
        std::uint64_t bytes = 1 << 20;
        if (kind == "mode 777" || kind == "mode 770")
            ::chmod(place.c_str(), kind == "mode 777" ? 0777 : 0770);
        if (kind == "other owner") {
            // Giving the folder to another uid takes root, so as any other user the row is
            // skipped.
            if (::geteuid() != 0)
                QSKIP("giving a folder to another user takes root");
            QCOMPARE(::chown(place.c_str(), 65534, 65534), 0);
        }
        if (kind == "link") {
            // A link to a folder that is itself usable must still be refused.
            QCOMPARE(::symlink(place.c_str(), folder.file("link").c_str()), 0);
            place = folder.file("link");
        }
        if (kind == "missing")
            place = folder.file("missing");
        if (kind == "too small")
            bytes = std::uint64_t(1) << 60;
        QCOMPARE(isPrivatePlace(place, bytes), usable);
    }

    // XDG_RUNTIME_DIR first, then the cache folder, which is made when it
    // is not there; a copy nowhere when neither will do, and nothing left.
    void triesThePlacesInTurn()
    {
        const ScratchFolder folder;
        makeCarriedFolder(folder);
        // A world-writable runtime place is refused, so the copy must go to the cache folder,
        // which does not exist yet and is made.
        folder.makeFolder("shared");
        ::chmod(folder.file("shared").c_str(), 0777);
        {
            const PrivatePlaces places(folder.file("shared"), folder.file("cache"));
            const std::optional<std::string> program = makePrivateCopy(folder.file("carried/"));
            QVERIFY(program);
            QVERIFY(program->starts_with(folder.file("cache/installer-copy.")));
            QVERIFY(copiesIn(folder.file("shared")).isEmpty());
            QVERIFY(removePrivateCopyOf(*program));
        }
        {
            // With both variables naming the shared folder there is no usable place: no copy, and
            // nothing left in it.
            const PrivatePlaces places(folder.file("shared"), folder.file("shared"));
            QVERIFY(!makePrivateCopy(folder.file("carried/")));
            QVERIFY(copiesIn(folder.file("shared")).isEmpty());
        }
    }

    // A copy whose program was killed before it removed it is removed by
    // the next start; one a running program holds, another user's, and
    // anything else in the place stay.
    void removesOnlyStaleCopies()
    {
        const ScratchFolder folder;
        folder.makeFolder("runtime");
        ::chmod(folder.file("runtime").c_str(), 0700);
        // Four folders, each mode 700 with a program; "open" is then widened to 755, "live" is
        // locked, and "other" lacks the installer-copy. prefix.
        for (const char *name : {"installer-copy.stale", "installer-copy.live", "installer-copy.open", "other"}) {
            folder.makeFolder(std::string("runtime/") + name);
            ::chmod(folder.file(std::string("runtime/") + name).c_str(), 0700);
            folder.write(std::string("runtime/") + name + "/installer", "program");
        }
        ::chmod(folder.file("runtime/installer-copy.open").c_str(), 0755);
        // The flock is held through this descriptor across removeStaleCopies, as a running program
        // holds its copy.
        const int live = ::open(folder.file("runtime/installer-copy.live").c_str(), O_RDONLY | O_DIRECTORY);
        QCOMPARE(::flock(live, LOCK_EX), 0);
        const PrivatePlaces places(folder.file("runtime"), folder.file("runtime"));

        removeStaleCopies();
        ::close(live);
        const QStringList left = QDir(QString::fromStdString(folder.file("runtime"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Only "installer-copy.stale" goes; entryList sorts by name, so the expected list is in
        // that order.
        QCOMPARE(left, (QStringList{"installer-copy.live", "installer-copy.open", "other"}));
    }

    // Only a private copy in a private place is ever removed: a release a
    // user unpacked into a folder of that name stays.
    void removesNoFolderThatIsNoCopy()
    {
        const ScratchFolder folder;
        // runtime/release sits in the private place but lacks the copy prefix;
        // elsewhere/installer-copy.mine has the prefix but lies outside the places the variables
        // name.
        for (const char *name : {"runtime", "runtime/release", "elsewhere", "elsewhere/installer-copy.mine"}) {
            folder.makeFolder(name);
            ::chmod(folder.file(name).c_str(), 0700);
        }
        folder.write("runtime/release/installer", "program");
        folder.write("elsewhere/installer-copy.mine/installer", "program");
        const PrivatePlaces places(folder.file("runtime"), folder.file("runtime"));
        QVERIFY(!removePrivateCopyOf(folder.file("runtime/release/installer")));
        QVERIFY(!removePrivateCopyOf(folder.file("elsewhere/installer-copy.mine/installer")));
        QVERIFY(QFile::exists(QString::fromStdString(folder.file("runtime/release/installer"))));
        QVERIFY(QFile::exists(QString::fromStdString(folder.file("elsewhere/installer-copy.mine/installer"))));
    }
};

REGISTER_TEST(PrivateCopyTest)
#include "private_copy_test.moc"
