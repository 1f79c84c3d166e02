/*
 * Checks how an extraction reacts to a termination signal raised part way through it. init routes
 * session ends through the application and sets a SessionEndSeam whose endedWith records the
 * signal; cleanup clears the seam again. Each test packs runContents, starts a SignalDuringRun
 * whose condition picks the moment, extracts, and checks which files remain.
 */
#include "base/session_end.h"
#include "progress/progress_window.h"
#include "tests/progress/archive_fixture.h"
#include "tests/support/test_registry.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>

namespace {

Contents runContents()
{
    // The middle entry is large enough that a signal can be raised while it is being written, with
    // one entry before and one after it.
    return {{"a_first.txt", textBytes(4000)},
            {"b_big.bin", randomBytes(12 * 1024 * 1024, 7)},
            {"c_after.txt", textBytes(500)}};
}

// Raises the signal from inside the run, once `due` says so: the library's
// callbacks pump events, so the timer fires between two of them.
class SignalDuringRun {
public:
    SignalDuringRun(int signal, std::function<bool()> due)
    {
        timer_.setInterval(0);
        // The timer runs at every pass of events, so due is asked over and over until it first
        // holds.
        QObject::connect(&timer_, &QTimer::timeout, [this, signal, due] {
            if (!due())
                return;
            // Stopping before raising means the signal is raised only once.
            timer_.stop();
            ::raise(signal);
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

bool exists(const std::string &path)
{
    return QFile::exists(QString::fromStdString(path));
}

} // namespace

class SessionEndTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        HandleSessionEndThroughApplication();
        SetSessionEndSeam(&seam_);
        // Resetting endedWith keeps one test's signal from being seen by the next.
        seam_.endedWith = 0;
    }

    void cleanup()
    {
        SetSessionEndSeam(nullptr);
    }

    void aSignalWhileAnEntryIsWrittenRemovesOnlyThatEntry()
    {
        ExtractionFixture run;
        const Contents contents = runContents();
        const std::string archive = packArchive(run.release, "game.rar", contents, {"-m0"});
        run.createWindows(archive);
        const SignalDuringRun signal(SIGTERM, [] {
            // Holds inside b_big.bin after at least one block, so the entry is partly written.
            return Form4->Label1->Caption() == "Extracting b_big.bin" && Form4->EntryPercent > 0;
        });
        run.extract();

        QCOMPARE(seam_.endedWith, SIGTERM);
        QCOMPARE(readBytes(run.destinationFile("a_first.txt")), contents.at("a_first.txt"));
        // The partly written entry is removed and c_after.txt is never begun.
        QVERIFY(!exists(run.destinationFile("b_big.bin")));
        QVERIFY(!exists(run.destinationFile("c_after.txt")));
        QVERIFY(!run.statuses.contains("Extracting c_after.txt"));
    }

    void aSignalAtTheDiskPromptClosesItAsCancelled()
    {
        ExtractionFixture run;
        const Contents contents = runContents();
        // Stored in 4m volumes the set has at least three parts; with the third removed, the run
        // stops at the disk prompt.
        const std::string archive = packArchive(run.release, "game.rar", contents, {"-m0", "-v4m"});
        QVERIFY(QFile::remove(QString::fromStdString(run.release.file("game.part3.rar"))));
        run.createWindows(archive);
        // A real box: only a box that is up can be closed.
        Application->SetMessageBoxSeam(nullptr);
        const SignalDuringRun signal(SIGHUP, [] {
            return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr;
        });
        run.extract();
        // The fixture's box seam is put back for the rest of the test.
        Application->SetMessageBoxSeam(&run.windows->boxes);

        QCOMPARE(seam_.endedWith, SIGHUP);
        // No modal box is left open after the signal.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(readBytes(run.destinationFile("a_first.txt")), contents.at("a_first.txt"));
        QVERIFY(!exists(run.destinationFile("b_big.bin")));
    }

private:
    SessionEndSeam seam_;
};

REGISTER_TEST(SessionEndTest)
#include "session_end_test.moc"
