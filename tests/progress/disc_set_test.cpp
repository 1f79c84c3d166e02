#include "extract/extraction_run.h"
#include "launcher/main_window.h"
#include "progress/progress_window.h"
#include "tests/progress/archive_fixture.h"
#include "tests/support/test_registry.h"

#include <QDirIterator>
#include <QTest>
#include <linux/capability.h>
#include <memory>
#include <optional>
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

// Where a volume of the three goes: onto which medium (by its place in the
// layout's list), into which folder ("" for the medium's top).
struct VolumePlace {
    int number;
    int medium;
    QString folder;
};

// What stands at the second volume's place on a medium before the right one.
enum class Decoy { None, OtherSet, ThirdVolume, Folder, UnreadableFile };

// What the user does at the disk prompt.
enum class AtThePrompt {
    RetryThenCancel,    // answers that the disk is in, then stops
    BringBack,          // puts the volume back where it was asked for
    InsertSecondMedium, // inserts the medium that holds it in another drive
    SwapMedia,          // takes the first medium out and inserts that one
};

struct MediaLayout {
    QStringList labels; // in mount-point order
    QList<VolumePlace> volumes;
    Decoy decoy = Decoy::None;
};

void placeDecoy(const ExtractionFixture &run, const Contents &contents, Decoy decoy, const std::string &path)
{
    const QString target = QString::fromStdString(path);
    QVERIFY(QDir().mkpath(QFileInfo(target).path()));
    switch (decoy) {
    case Decoy::OtherSet: {
        // Same names, same sizes, other bytes: a set made from other files.
        Contents other;
        for (const auto &[name, bytes] : contents)
            other["other-" + name] = randomBytes(int(bytes.size()), 99);
        run.release.makeFolder("otherset");
        packArchive(run.release, "otherset/game.rar", other, {"-v40k", "-m0"});
        QVERIFY(QFile::copy(QString::fromStdString(run.release.file("otherset/game.part2.rar")), target));
        break;
    }
    case Decoy::ThirdVolume:
        QVERIFY(QFile::copy(QString::fromStdString(run.release.file("game.part3.rar")), target));
        break;
    case Decoy::Folder:
        QVERIFY(QDir().mkpath(target));
        break;
    case Decoy::UnreadableFile:
        run.release.write("decoy", "not a volume");
        QVERIFY(QFile::copy(QString::fromStdString(run.release.file("decoy")), target));
        QVERIFY(QFile::setPermissions(target, {}));
        break;
    case Decoy::None:
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(MediaLayout)
Q_DECLARE_METATYPE(AtThePrompt)

// A set of volumes spread over media that the desktop mounts at different
// places; the archive's first volume is in a folder of the first medium.
class DiscSetTest : public QObject {
    Q_OBJECT

private slots:
    void init() { volumeSource = mediaAsSticks; }
    void cleanup() { volumeSource = systemVolumes; }

    // A whole set found on media without a prompt, whatever lies where:
    // volumes on other media at the same place or at their top, a later
    // volume beside the first; and at the second volume's place on a medium
    // mounted before the right one (media are tried in mount-point order),
    // something of its name that is not the volume that follows, passed
    // over: one of another set, which goes on with another entry; another
    // part of this set, whose number is not the next; a folder; a file this
    // process cannot read.
    void aWholeSetOnMediaIsFound_data()
    {
        QTest::addColumn<MediaLayout>("layout");
        const QStringList cds{"GAME_CD1", "GAME_CD2", "GAME_CD3"};
        const QList<VolumePlace> decoyFirst{{1, 0, "setup"}, {2, 2, "setup"}, {3, 2, "setup"}};
        QTest::newRow("same place on each medium")
            << MediaLayout{{"GAME_CD1", "GAME_CD2", "BONUS"}, {{1, 0, "setup"}, {2, 1, "setup"}, {3, 2, "setup"}}};
        QTest::newRow("at the top of the other media")
            << MediaLayout{{"GAME_CD1", "GAME_CD2", "BONUS"}, {{1, 0, "setup"}, {2, 1, ""}, {3, 2, ""}}};
        QTest::newRow("a later volume beside the first")
            << MediaLayout{{"GAME_CD1", "GAME_CD2"}, {{1, 0, "setup"}, {3, 0, "setup"}, {2, 1, ""}}};
        QTest::newRow("another set's second volume passed over") << MediaLayout{cds, decoyFirst, Decoy::OtherSet};
        QTest::newRow("this set's third volume passed over") << MediaLayout{cds, decoyFirst, Decoy::ThirdVolume};
        QTest::newRow("a folder passed over") << MediaLayout{cds, decoyFirst, Decoy::Folder};
        QTest::newRow("an unreadable file passed over") << MediaLayout{cds, decoyFirst, Decoy::UnreadableFile};
    }

    void aWholeSetOnMediaIsFound()
    {
        QFETCH(MediaLayout, layout);
        ExtractionFixture run;
        const Contents contents = discSetContents();
        packThreeVolumes(run, contents);
        std::vector<std::unique_ptr<Medium>> media;
        for (const QString &label : layout.labels) {
            media.push_back(std::make_unique<Medium>(run.release, label.toStdString()));
            if (!media.back()->insert())
                QSKIP(CannotMount);
        }
        // The decoy's medium is the second; it is made before the volumes
        // move, from this set's third volume or another set's second.
        if (layout.decoy != Decoy::None)
            placeDecoy(run, contents, layout.decoy, media[1]->file("setup/game.part2.rar"));
        for (const VolumePlace &place : layout.volumes)
            putVolume(run, place.number, *media[std::size_t(place.medium)], place.folder.toStdString());
        for (const auto &medium : media)
            medium->seal();
        run.createWindows("GAME_CD1/setup/game.part1.rar");
        std::optional<WithoutReadOverride> asAnOrdinaryReader;
        if (layout.decoy == Decoy::UnreadableFile) {
            asAnOrdinaryReader.emplace();
            if (QFile(QString::fromStdString(media[1]->file("setup/game.part2.rar"))).open(QIODevice::ReadOnly))
                QSKIP("this process reads files whatever their mode");
        }
        run.extract();

        verifyWholeSetUnpacked(run, contents);
    }

    // The second volume is neither beside the first nor on any medium: the
    // prompt asks for it, looks again each time the user answers that it is
    // there, and the run goes on once it is, wherever it was put. Its place
    // is beside the first in the release folder, or on the first medium,
    // the third volume on a medium of its own.
    void aMissingVolumeIsAskedFor_data()
    {
        QTest::addColumn<bool>("onMedia");
        QTest::addColumn<AtThePrompt>("atThePrompt");
        QTest::newRow("beside the first, asked until cancelled") << false << AtThePrompt::RetryThenCancel;
        QTest::newRow("on no medium, asked until cancelled") << true << AtThePrompt::RetryThenCancel;
        QTest::newRow("brought back beside the first") << false << AtThePrompt::BringBack;
        QTest::newRow("on a medium in another drive") << true << AtThePrompt::InsertSecondMedium;
        QTest::newRow("on a medium in place of the first") << true << AtThePrompt::SwapMedia;
    }

    void aMissingVolumeIsAskedFor()
    {
        QFETCH(bool, onMedia);
        QFETCH(AtThePrompt, atThePrompt);
        ExtractionFixture run;
        const Contents contents = discSetContents();
        packThreeVolumes(run, contents);
        Medium first(run.release, "GAME_CD1"), second(run.release, "GAME_CD2"), third(run.release, "GAME_CD3");
        if (onMedia) {
            if (!first.insert() || !third.insert())
                QSKIP(CannotMount);
            putVolume(run, 1, first, "setup");
            putVolume(run, 3, third, "setup");
        }
        const std::string asked = onMedia ? first.file("setup/game.part2.rar") : run.release.file("game.part2.rar");
        const QString heldBack = QString::fromStdString(run.release.file("held-back"));
        QVERIFY(QFile::rename(QString::fromStdString(run.release.file("game.part2.rar")), heldBack));
        run.createWindows(onMedia ? "GAME_CD1/setup/game.part1.rar" : "game.part1.rar");
        run.windows->boxes.responder = [&](const ShownMessageBox &box) {
            if (box.text != promptFor(asked))
                return mrCancel;
            if (atThePrompt == AtThePrompt::RetryThenCancel)
                return run.windows->boxes.shown.size() < 2 ? mrOk : mrCancel;
            if (run.windows->boxes.shown.size() > 1)
                return mrCancel;
            QFile::rename(heldBack, QString::fromStdString(run.release.file("game.part2.rar")));
            if (atThePrompt == AtThePrompt::SwapMedia)
                first.eject();
            if (atThePrompt != AtThePrompt::BringBack && second.insert())
                putVolume(run, 2, second, "setup");
            return mrOk;
        };
        run.extract();

        const bool cancelled = atThePrompt == AtThePrompt::RetryThenCancel;
        QCOMPARE(run.windows->boxes.shown, ShownBoxes(std::size_t(cancelled ? 2 : 1), diskPrompt(asked)));
        if (cancelled) {
            run.verifyStoppedWith("Volume open error");
            return;
        }
        run.verifyOnlyUnpacked(contents);
        run.verifyFinished("Unpacking > game.part3.rar");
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
