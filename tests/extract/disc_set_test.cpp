#include "extract/extraction_run.h"
#include "extract/progress_window.h"
#include "launcher/main_window.h"
#include "tests/extract/archive_fixture.h"
#include "tests/support/test_registry.h"

#include <QDirIterator>
#include <QTest>
#include <linux/capability.h>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The mount source that tells the tests' media from other RAM disks.
constexpr const char *MediumSource = "test-medium";

// A disc or stick: a tmpfs mounted on a folder of the release named for its
// label, as a desktop mounts each medium of a set under its own label; the
// drive list takes it for a stick (mediaAsSticks). Given a file system, a
// RAM disk of that kind, which the drive list shows as it is.
class Medium {
public:
    Medium(const ScratchFolder &release, const std::string &label, const char *ramDisk = nullptr)
        : path_(release.file(label))
        , source_(ramDisk ? "test-ram-disk" : MediumSource)
        , fileSystem_(ramDisk ? ramDisk : "tmpfs")
    {
        release.makeFolder(label);
    }
    ~Medium() { eject(); }
    Medium(const Medium &) = delete;
    Medium &operator=(const Medium &) = delete;

    bool insert()
    {
        // Writable by its owner alone, as a user's stick is mounted.
        mounted_ = ::mount(source_, path_.c_str(), fileSystem_, 0, "size=4m,mode=755") == 0;
        return mounted_;
    }
    void eject()
    {
        if (mounted_ && ::umount(path_.c_str()) != 0)
            ::umount2(path_.c_str(), MNT_DETACH);
        mounted_ = false;
    }
    // Read-only from now on, like a pressed disc.
    void seal() { QCOMPARE(::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0); }
    std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
    const char *source_;
    const char *fileSystem_;
    bool mounted_ = false;
};

// Root reads every file whatever its mode bits; without these two
// capabilities the calling thread reads as the bits say.
class WithoutReadOverride {
public:
    WithoutReadOverride()
    {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutReadOverride()
    {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutReadOverride(const WithoutReadOverride &) = delete;
    WithoutReadOverride &operator=(const WithoutReadOverride &) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// The system's volumes, with the tests' media shown as sticks: RAM disks are
// never searched for a volume.
std::vector<MountRecord> mediaAsSticks()
{
    std::vector<MountRecord> volumes = systemVolumes();
    for (MountRecord &volume : volumes)
        if (volume.device == MediumSource) {
            volume.fileSystem = "vfat";
            volume.removableDevice = true;
        }
    return volumes;
}

Contents discSetContents()
{
    return {{"readme.txt", textBytes(3000)},
            {"data/level1.dat", randomBytes(60000, 11)},
            {"docs/manual.txt", textBytes(20000)}};
}

// The set in three volumes of 40 KiB, left in the release folder.
void packThreeVolumes(const ExtractionFixture &run, const Contents &contents)
{
    QCOMPARE(packArchive(run.release, "game.rar", contents, {"-v40k", "-m0"}), std::string("game.part1.rar"));
    QVERIFY(QFile::exists(QString::fromStdString(run.release.file("game.part3.rar"))));
    QVERIFY(!QFile::exists(QString::fromStdString(run.release.file("game.part4.rar"))));
}

// Moves volume `number` from the release folder into `folder` of the medium.
void putVolume(const ExtractionFixture &run, int number, const Medium &medium, const std::string &folder)
{
    const std::string name = "game.part" + std::to_string(number) + ".rar";
    const QString from = QString::fromStdString(run.release.file(name));
    const QString to = QString::fromStdString(medium.file(folder.empty() ? name : folder + "/" + name));
    QVERIFY(QDir().mkpath(QFileInfo(to).path()));
    QVERIFY(QFile::copy(from, to));
    QVERIFY(QFile::remove(from));
}

// The whole set unpacked from wherever its volumes were: every entry and
// nothing else, the last volume named on the progress window.
void verifyWholeSetUnpacked(const ExtractionFixture &run, const Contents &contents)
{
    QCOMPARE(run.windows->boxes.shown, ShownBoxes{});
    run.verifyOnlyUnpacked(contents);
    run.verifyFinished("Unpacking > game.part3.rar");
}

// Three volumes, the first of which ends exactly where its one entry ends:
// the next header did not fit, so rar left the rest of the volume empty.
// A copy of the second volume is kept as "second-kept", outside the set.
Contents endingAtAnEntrysEnd(const ExtractionFixture &run)
{
    const Contents contents{{"a.bin", randomBytes(866, 21)}, {"b.bin", randomBytes(700, 22)}, {"c.bin", randomBytes(500, 23)}};
    [&] {
        QCOMPARE(packArchive(run.release, "game.rar", contents, {"-v1k", "-m0", "-qo+"}), std::string("game.part1.rar"));
        QVERIFY(QFile::exists(QString::fromStdString(run.release.file("game.part3.rar"))));
        QVERIFY(!QFile::exists(QString::fromStdString(run.release.file("game.part4.rar"))));
        QVERIFY2(readBytes(run.release.file("game.part1.rar")).contains(contents.at("a.bin"))
                     && !readBytes(run.release.file("game.part2.rar")).contains("a.bin"),
                 "the first volume should hold the first entry whole, and nothing of it go on");
        QVERIFY(QFile::copy(QString::fromStdString(run.release.file("game.part2.rar")),
                            QString::fromStdString(run.release.file("second-kept"))));
    }();
    return contents;
}

const char *const CannotMount = "this machine does not let the tests mount a tmpfs";

} // namespace

// A set of volumes spread over media that the desktop mounts at different
// places; the archive's first volume is in a folder of the first medium.
class DiscSetTest : public QObject {
    Q_OBJECT

private slots:
    void init() { volumeSource = mediaAsSticks; }
    void cleanup() { volumeSource = systemVolumes; }

    void volumesOnOtherMediaAreOpenedWithoutAsking_data()
    {
        QTest::addColumn<QString>("folderOnOthers");
        QTest::newRow("same place on each medium") << "setup";
        QTest::newRow("at the top of the other media") << "";
    }

    void volumesOnOtherMediaAreOpenedWithoutAsking()
    {
        QFETCH(QString, folderOnOthers);
        ExtractionFixture run;
        const Contents contents = discSetContents();
        packThreeVolumes(run, contents);
        Medium first(run.release, "GAME_CD1"), second(run.release, "GAME_CD2"), third(run.release, "BONUS");
        if (!first.insert() || !second.insert() || !third.insert())
            QSKIP(CannotMount);
        putVolume(run, 1, first, "setup");
        putVolume(run, 2, second, folderOnOthers.toStdString());
        putVolume(run, 3, third, folderOnOthers.toStdString());
        for (Medium *medium : {&first, &second, &third})
            medium->seal();
        run.createWindows("GAME_CD1/setup/game.part1.rar");
        run.extract();

        verifyWholeSetUnpacked(run, contents);
    }

    // A disc that holds a file of the right name is passed over when it is
    // not the volume that follows: one of another set, which goes on with
    // another entry, or another part of this set, whose number is not the
    // next. The right one, on the last medium, is taken.
    void aVolumeThatDoesNotFollowIsPassedOver_data()
    {
        QTest::addColumn<QString>("decoy");
        QTest::newRow("another set's second volume") << "other set";
        QTest::newRow("this set's third volume") << "third volume";
    }

    void aVolumeThatDoesNotFollowIsPassedOver()
    {
        QFETCH(QString, decoy);
        ExtractionFixture run;
        const Contents contents = discSetContents();
        packThreeVolumes(run, contents);
        // Same names, same sizes, other bytes: a set made from other files.
        Contents other;
        for (const auto &[name, bytes] : contents)
            other["other-" + name] = randomBytes(int(bytes.size()), 99);
        run.release.makeFolder("otherset");
        packArchive(run.release, "otherset/game.rar", other, {"-v40k", "-m0"});
        Medium first(run.release, "GAME_CD1"), decoyMedium(run.release, "GAME_CD2"), real(run.release, "GAME_CD3");
        if (!first.insert() || !decoyMedium.insert() || !real.insert())
            QSKIP(CannotMount);
        putVolume(run, 1, first, "setup");
        const std::string decoyFile = decoy == "other set" ? run.release.file("otherset/game.part2.rar")
                                                           : run.release.file("game.part3.rar");
        QVERIFY(QDir().mkpath(QString::fromStdString(decoyMedium.file("setup"))));
        QVERIFY(QFile::copy(QString::fromStdString(decoyFile),
                            QString::fromStdString(decoyMedium.file("setup/game.part2.rar"))));
        putVolume(run, 2, real, "setup");
        putVolume(run, 3, real, "setup");
        for (Medium *medium : {&first, &decoyMedium, &real})
            medium->seal();
        run.createWindows("GAME_CD1/setup/game.part1.rar");
        run.extract();

        verifyWholeSetUnpacked(run, contents);
    }

    // The release folder holds the first and the third volume, another
    // medium the second: the library asks for the third beside the second,
    // and it is found beside the first.
    void aLaterVolumeBesideTheFirstIsFound()
    {
        ExtractionFixture run;
        const Contents contents = discSetContents();
        packThreeVolumes(run, contents);
        Medium first(run.release, "GAME_CD1"), second(run.release, "GAME_CD2");
        if (!first.insert() || !second.insert())
            QSKIP(CannotMount);
        putVolume(run, 1, first, "setup");
        putVolume(run, 3, first, "setup");
        putVolume(run, 2, second, "");
        for (Medium *medium : {&first, &second})
            medium->seal();
        run.createWindows("GAME_CD1/setup/game.part1.rar");
        run.extract();

        verifyWholeSetUnpacked(run, contents);
    }

    void aMediumInsertedWhileAskedLetsTheRunGoOn_data()
    {
        QTest::addColumn<bool>("firstEjected");
        QTest::newRow("in another drive") << false;
        QTest::newRow("in place of the first") << true;
    }

    void aMediumInsertedWhileAskedLetsTheRunGoOn()
    {
        QFETCH(bool, firstEjected);
        ExtractionFixture run;
        const Contents contents = discSetContents();
        packThreeVolumes(run, contents);
        Medium first(run.release, "GAME_CD1"), second(run.release, "GAME_CD2");
        if (!first.insert())
            QSKIP(CannotMount);
        putVolume(run, 1, first, "setup");
        run.createWindows("GAME_CD1/setup/game.part1.rar");
        run.windows->boxes.responder = [&](const ShownMessageBox &box) {
            if (box.text != promptFor(first.file("setup/game.part2.rar")) || run.windows->boxes.shown.size() > 1)
                return mrCancel;
            if (firstEjected)
                first.eject();
            if (second.insert()) {
                putVolume(run, 2, second, "setup");
                putVolume(run, 3, second, "setup");
            }
            return mrOk;
        };
        run.extract();

        QCOMPARE(run.windows->boxes.shown, ShownBoxes{diskPrompt(first.file("setup/game.part2.rar"))});
        run.verifyOnlyUnpacked(contents);
        run.verifyFinished("Unpacking > game.part3.rar");
    }

    void aFileOfTheVolumesNameThatIsNoVolumeIsPassedOver_data()
    {
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("a folder") << false;
        QTest::newRow("an unreadable file") << true;
    }

    void aFileOfTheVolumesNameThatIsNoVolumeIsPassedOver()
    {
        QFETCH(bool, unreadable);
        ExtractionFixture run;
        const Contents contents = discSetContents();
        packThreeVolumes(run, contents);
        // Media are tried in mount-point order: the decoy's comes first.
        Medium first(run.release, "GAME_CD1"), decoy(run.release, "GAME_CD2"), real(run.release, "GAME_CD3");
        if (!first.insert() || !decoy.insert() || !real.insert())
            QSKIP(CannotMount);
        putVolume(run, 1, first, "setup");
        const QString decoyPath = QString::fromStdString(decoy.file("setup/game.part2.rar"));
        if (unreadable) {
            run.release.write("decoy", "not a volume");
            QVERIFY(QDir().mkpath(QFileInfo(decoyPath).path()));
            QVERIFY(QFile::copy(QString::fromStdString(run.release.file("decoy")), decoyPath));
            QVERIFY(QFile::setPermissions(decoyPath, {}));
        } else {
            QVERIFY(QDir().mkpath(decoyPath));
        }
        putVolume(run, 2, real, "setup");
        putVolume(run, 3, real, "setup");
        for (Medium *medium : {&first, &decoy, &real})
            medium->seal();
        run.createWindows("GAME_CD1/setup/game.part1.rar");
        const WithoutReadOverride asAnOrdinaryReader;
        if (unreadable && QFile(decoyPath).open(QIODevice::ReadOnly))
            QSKIP("this process reads files whatever their mode");
        run.extract();

        verifyWholeSetUnpacked(run, contents);
    }

    void aVolumeOnNoMediumIsAskedForUntilCancelled()
    {
        ExtractionFixture run;
        const Contents contents = discSetContents();
        packThreeVolumes(run, contents);
        Medium first(run.release, "GAME_CD1"), third(run.release, "GAME_CD3");
        if (!first.insert() || !third.insert())
            QSKIP(CannotMount);
        putVolume(run, 1, first, "setup");
        putVolume(run, 3, third, "setup");
        run.createWindows("GAME_CD1/setup/game.part1.rar");
        run.windows->boxes.nextAnswer(mrOk);
        run.windows->boxes.nextAnswer(mrCancel);
        run.extract();

        QCOMPARE(run.windows->boxes.shown, ShownBoxes(2, diskPrompt(first.file("setup/game.part2.rar"))));
        run.verifyStoppedWith("Volume open error");
    }

    // A RAM disk is no disc or stick of a set: the volume at the same place
    // on one the user owns, a tmpfs or a ramfs, is not taken without asking.
    void aVolumeOnARamDiskIsAskedFor()
    {
        ExtractionFixture run;
        packThreeVolumes(run, discSetContents());
        Medium first(run.release, "GAME_CD1"), tmpfs(run.release, "RAM1", "tmpfs"), ramfs(run.release, "RAM2", "ramfs");
        if (!first.insert() || !tmpfs.insert() || !ramfs.insert())
            QSKIP(CannotMount);
        putVolume(run, 1, first, "setup");
        for (const Medium *ramDisk : {&tmpfs, &ramfs}) {
            QVERIFY(QDir().mkpath(QString::fromStdString(ramDisk->file("setup"))));
            QVERIFY(QFile::copy(QString::fromStdString(run.release.file("game.part2.rar")),
                                QString::fromStdString(ramDisk->file("setup/game.part2.rar"))));
        }
        QVERIFY(QFile::remove(QString::fromStdString(run.release.file("game.part2.rar"))));
        run.createWindows("GAME_CD1/setup/game.part1.rar");
        run.windows->boxes.nextAnswer(mrCancel);
        run.extract();

        QCOMPARE(run.windows->boxes.shown, ShownBoxes{diskPrompt(first.file("setup/game.part2.rar"))});
        run.verifyStoppedWith("Volume open error");
    }

    // What lies at the second volume's place, or is offered at its prompt,
    // is never unpacked from unless it goes on from the first: the first
    // volume ends exactly where an entry ends (rar pads it when the next
    // header does not fit), so only the volumes' numbers tell. The prompt
    // asks for the second volume again, until the user cancels.
    void aVolumeThatDoesNotFollowIsNeverUnpackedFrom_data()
    {
        QTest::addColumn<QString>("secondsPlace");
        QTest::addColumn<QString>("offeredAtThePrompt");
        QTest::addColumn<int>("prompts");
        QTest::newRow("second and third swapped") << "third, third in the second's" << "" << 1;
        QTest::newRow("third copied over the second") << "third" << "" << 1;
        QTest::newRow("third renamed to the second") << "third, none in the third's" << "" << 1;
        QTest::newRow("the third offered at the prompt") << "none" << "third" << 2;
        QTest::newRow("a file that is no volume") << "text" << "" << 1;
        QTest::newRow("a FIFO") << "fifo" << "" << 1;
    }

    void aVolumeThatDoesNotFollowIsNeverUnpackedFrom()
    {
        QFETCH(QString, secondsPlace);
        QFETCH(QString, offeredAtThePrompt);
        QFETCH(int, prompts);
        ExtractionFixture run;
        const Contents contents = endingAtAnEntrysEnd(run);
        const std::string second = run.release.file("game.part2.rar"), third = run.release.file("game.part3.rar");
        const std::string thirdsBytes = readBytes(third).toStdString();
        QVERIFY(QFile::remove(QString::fromStdString(second)));
        if (secondsPlace.startsWith("third"))
            run.release.write("game.part2.rar", thirdsBytes);
        if (secondsPlace.endsWith("third in the second's"))
            run.release.write("game.part3.rar", readBytes(run.release.file("second-kept")).toStdString());
        if (secondsPlace.endsWith("none in the third's"))
            QVERIFY(QFile::remove(QString::fromStdString(third)));
        if (secondsPlace == "text")
            run.release.write("game.part2.rar", "a text of that name");
        if (secondsPlace == "fifo")
            QCOMPARE(::mkfifo(second.c_str(), 0644), 0);
        run.createWindows("game.part1.rar");
        run.windows->boxes.responder = [&](const ShownMessageBox &) {
            if (offeredAtThePrompt.isEmpty() || run.windows->boxes.shown.size() > 1)
                return mrCancel;
            run.release.write("game.part2.rar", thirdsBytes);
            return mrOk;
        };
        run.extract();

        QCOMPARE(run.windows->boxes.shown, ShownBoxes(std::size_t(prompts), diskPrompt(second)));
        run.verifyOnlyUnpacked({*contents.begin()});
        run.verifyStoppedWith("Volume open error");
    }

    // The same set whole: its volumes follow one another.
    void aSetEndingAtAnEntrysEndIsUnpacked()
    {
        ExtractionFixture run;
        const Contents contents = endingAtAnEntrysEnd(run);
        run.createWindows("game.part1.rar");
        run.extract();

        QCOMPARE(run.windows->boxes.shown, ShownBoxes{});
        run.verifyOnlyUnpacked(contents);
        run.verifyFinished("Unpacking > game.part3.rar");
    }
};

REGISTER_TEST(DiscSetTest)
#include "disc_set_test.moc"
