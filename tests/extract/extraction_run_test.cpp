/*
 * Tests how ExtractionRun copes with an observer that throws from one of its calls, and whether
 * RarUnit::HandBackVolumeName keeps a found volume name within the library's buffer. Before each
 * test function runs, init points RarUnit's close seam at this object's counter, and cleanup
 * removes it afterwards, so every row can check that the archive was closed exactly once.
 */
#include "extract/extraction_run.h"
#include "extract/rar_unit.h"
#include "tests/extract/archives.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <stdexcept>
#include <vector>

namespace {

// An observer whose one named call fails, as a window's may; every other
// call does nothing.
class FailingObserver final : public ExtractionObserver {
public:
    // `failing` names the single call that throws, spelled as the strings passed to failIf, such
    // as "bar reset" for ShowEntryStart.
    explicit FailingObserver(QString failing)
        : failing_(std::move(failing))
    {
    }

    // Counts the exceptions the run handed to ReportException instead of letting them leave Run.
    int reported = 0;

    void ShowEntryName(const std::string &) override { failIf("entry name"); }
    void ShowVolumeEntered(const std::string &) override { failIf("volume entered"); }
    void ShowEntryStart(const EntryProgress &) override { failIf("bar reset"); }
    void ShowEntryProgress(const EntryProgress &) override { failIf("bar progress"); }
    void ShowArchiveComment(const char *) override { failIf("comment"); }
    // Never throws, so a failure caught inside the library's calls ends here and is only counted.
    void ReportException(const std::exception &) override { ++reported; }
    DiskPromptAnswer AskForMissingVolume(const std::string &) override { return DiskPromptAnswer::Cancelled; }

private:
    void failIf(const char *call) const
    {
        // Throws only when this call's name equals the one given at construction, with that name
        // as the message.
        if (failing_ == QLatin1String(call))
            throw std::runtime_error(call);
    }

    QString failing_;
};

} // namespace

class ExtractionRunTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Reset before every row, so one row's closes cannot count toward the next row.
        closes_ = {};
        RarUnit::SetCloseSeam(&closes_);
    }

    // Detaches the seam so that later tests do not write into this test's counter.
    void cleanup() { RarUnit::SetCloseSeam(nullptr); }

    // A failure outside the library's calls leaves the run; one inside them
    // is reported there, never crossing the library, and the library is
    // answered as it would be anyway. Either way the archive is closed once.
    void theArchiveIsClosedOnceWhateverTheObserverThrows_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("leavesTheRun");
        QTest::addColumn<bool>("reportedInside");
        QTest::addColumn<bool>("finished");
        QTest::newRow("nothing") << "" << false << false << true;
        QTest::newRow("comment") << "comment" << true << false << false;
        QTest::newRow("bar reset") << "bar reset" << true << false << false;
        QTest::newRow("entry name") << "entry name" << true << false << false;
        // These two rows expect the failure to be reported inside the run rather than thrown out
        // of it, and a failed volume entry also leaves the run unfinished.
        QTest::newRow("bar progress") << "bar progress" << false << true << true;
        QTest::newRow("volume entered") << "volume entered" << false << true << false;
    }

    void theArchiveIsClosedOnceWhateverTheObserverThrows()
    {
        QFETCH(QString, failing);
        QFETCH(bool, leavesTheRun);
        QFETCH(bool, reportedInside);
        QFETCH(bool, finished);
        ScratchFolder release;
        release.write("comment.txt", "A comment");
        const std::string archive =
            packArchive(release, "game.rar", {{"a.txt", textBytes(2000)}, {"b.bin", randomBytes(60000, 3)}},
                        {"-v20k", "-m0", "-z" + QString::fromStdString(release.file("comment.txt"))});
        const ScratchFolder destination;
        FailingObserver observer(failing);
        ExtractionRun run(observer, release.file(archive));

        // Both start false, so a row whose Run throws also reads as not finished.
        bool left = false;
        bool whole = false;
        try {
            whole = run.Run().whole();
        } catch (const std::runtime_error &) {
            left = true;
        }
        QCOMPARE(left, leavesTheRun);
        QCOMPARE(observer.reported > 0, reportedInside);
        QCOMPARE(whole, finished);
        // Holds for every row, whether Run returned or threw.
        QCOMPARE(closes_.closed, 1);
    }

    void aNameHandedBackFitsTheLibrarysBuffer_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("handedBack");
        // 1024 bytes of room, the terminating zero among them.
        QTest::newRow("1023 bytes") << 1023 << true;
        QTest::newRow("1024 bytes") << 1024 << false;
    }

    void aNameHandedBackFitsTheLibrarysBuffer()
    {
        QFETCH(int, length);
        QFETCH(bool, handedBack);
        const std::string asked = "/media/cdrom/game.part2.rar";
        const std::string found(std::size_t(length), 'v');
        // As large as the library's own buffer: room for a wrong copy to land.
        std::vector<char> buffer(2048, '\0');
        // Copies the path without a terminating zero; the zero-filled buffer supplies one.
        asked.copy(buffer.data(), asked.size());

        QCOMPARE(RarUnit::HandBackVolumeName(buffer.data(), found), handedBack);
        // 1023 'v's plus the zero fill the 1024 bytes and replace the asked path, while 1024 would
        // need 1025, so the call returns false and the buffer still reads the asked path.
        QCOMPARE(std::string(buffer.data()), handedBack ? found : asked);
    }

private:
    RarUnit::CloseSeam closes_;
};

REGISTER_TEST(ExtractionRunTest)
#include "extraction_run_test.moc"
