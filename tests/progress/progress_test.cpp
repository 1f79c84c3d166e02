#include "launcher/main_window.h"
#include "progress/progress_window.h"
#include "tests/progress/archive_fixture.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <map>
#include <sys/resource.h>

namespace {

// What the progress window showed at one pass of events inside the run.
struct Sample {
    QString status;
    int position;
    bool visible;
};

// Samples the progress window at every pass of pending events during the
// run: the run lets the event loop through only from the library's data
// callback, so each sample is taken inside an entry, after a block was
// unpacked.
class RunSampler {
public:
    RunSampler()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!Form4->Running)
                return;
            samples.push_back({QString::fromStdString(Form4->Label1->Caption()), Form4->ProgressBar1->Position(),
                               Form4->Visible()});
            if (onSample)
                onSample();
        });
        timer_.start();
    }

    std::vector<Sample> samples;
    std::function<void()> onSample;

    // The samples taken while the status line named the entry.
    std::vector<int> positionsOf(const QString &entry) const
    {
        std::vector<int> positions;
        for (const Sample &sample : samples)
            if (sample.status == "Extracting " + entry)
                positions.push_back(sample.position);
        return positions;
    }

private:
    QTimer timer_;
};

// The times on the frames' clock at which a widget painted during the run,
// and what the status line held at its last paint.
class RunPaints : public QObject {
public:
    explicit RunPaints(const TestFrameClock &clock)
        : clock_(clock)
    {
    }
    std::map<QObject *, std::vector<std::int64_t>> times;
    QString lastStatus;

protected:
    bool eventFilter(QObject *widget, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (Form4->Running)
                times[widget].push_back(clock_.now);
            lastStatus = QString::fromStdString(Form4->Label1->Caption());
        }
        return false;
    }

private:
    const TestFrameClock &clock_;
};

} // namespace

// The bar on real runs of real archives: it moves with each entry's blocks and
// starts again at the next entry; the window handles events all along.
class ProgressTest : public QObject {
    Q_OBJECT

private slots:
    void theBarFillsPerEntryAndStartsAgainAtTheNext()
    {
        ExtractionFixture run;
        // Stored, so that the library hands over each entry in blocks of 1 MiB.
        const QStringList entries{"a.bin", "b.bin", "c.bin"};
        Contents contents;
        for (int i = 0; i < entries.size(); ++i)
            contents[entries[i].toStdString()] = randomBytes(3500000, unsigned(i + 1));
        const std::string archive = packArchive(run.release, "game.rar", contents, {"-m0"});
        run.createWindows(archive);
        RunSampler sampler;
        run.extract();
        QVERIFY(!Form4->Visible());

        QVERIFY2(!sampler.samples.empty(), "no event was handled during the run");
        for (int i = 0; i < entries.size(); ++i) {
            const std::vector<int> positions = sampler.positionsOf(entries[i]);
            QVERIFY2(positions.size() >= 3, qPrintable(entries[i] + ": too few blocks seen"));
            QVERIFY2(std::is_sorted(positions.begin(), positions.end()), qPrintable(entries[i]));
            QVERIFY2(positions.front() < 50, qPrintable(entries[i] + " did not start low"));
            QVERIFY2(positions.back() >= 90, qPrintable(entries[i] + " did not fill the bar"));
        }
    }

    // Hundreds of entries in a few frames: the window and its bar paint at
    // most once a frame, yet they do paint during the run, and the state the
    // run ends on is what the window shows last.
    void aRunOfManyEntriesIsDrawnOncePerFrame()
    {
        ExtractionFixture run;
        // An eighth of a frame passes at each look at the clock, two per entry.
        run.frames.step = DisplayRate::FrameInterval / 8;
        Contents contents;
        for (int i = 0; i < 300; ++i)
            contents[QString("data/entry%1.txt").arg(i, 3, 10, QChar('0')).toStdString()] = textBytes(100 + i);
        const std::string archive = packArchive(run.release, "game.rar", contents, {"-v20k", "-m0"});
        // The set ends early: the run stops at the disk prompt, cancelled.
        const QString lastVolume = QString::fromStdString(run.release.file("game.part3.rar"));
        QVERIFY2(QFile::remove(lastVolume), "the set has fewer than three volumes");
        run.createWindows(archive);
        RunPaints paints(run.frames);
        Form4->Handle()->installEventFilter(&paints);
        Form4->ProgressBar1->Widget()->installEventFilter(&paints);
        run.extract();
        QCoreApplication::processEvents();

        QVERIFY(Form4->Visible());
        QCOMPARE(run.windows->boxes.shown, ShownBoxes{diskPrompt(lastVolume.toStdString())});
        QCOMPARE(paints.lastStatus, QString::fromStdString(Form4->Label1->Caption()));
        QVERIFY(runMessages(archive).contains(paints.lastStatus));
        const std::pair<QObject *, const char *> widgets[] = {{Form4->Handle(), "the window"},
                                                              {Form4->ProgressBar1->Widget(), "the bar"}};
        for (const auto &[widget, name] : widgets) {
            const std::vector<std::int64_t> &times = paints.times[widget];
            QVERIFY2(times.size() >= 5, qPrintable(QString("%1: too few paints during the run").arg(name)));
            for (std::size_t i = 1; i < times.size(); ++i)
                QVERIFY2(times[i] - times[i - 1] >= DisplayRate::FrameInterval,
                         qPrintable(QString("%1 painted twice in a frame").arg(name)));
        }
    }

    // The status line is made of the latest entry's name only when the window
    // draws; a box put in front of it comes with the name of the entry it
    // stops in, even when no frame has passed since the name before.
    void theDiskPromptShowsTheEntryItStopsIn()
    {
        ExtractionFixture run;
        run.frames.step = 0; // the first look at the clock takes the only frame
        const std::string archive = packArchive(
            run.release, "game.rar", {{"a_small.txt", textBytes(300)}, {"b_split.bin", randomBytes(60000, 3)}},
            {"-v20k", "-m0"});
        const std::string missing = run.release.file("game.part2.rar");
        QVERIFY(QFile::remove(QString::fromStdString(missing)));
        run.createWindows(archive);
        QStringList statusAtPrompt;
        run.windows->boxes.responder = [&](const ShownMessageBox &) {
            statusAtPrompt << QString::fromStdString(Form4->Label1->Caption());
            return mrCancel;
        };
        run.extract();

        QCOMPARE(run.windows->boxes.shown, ShownBoxes{diskPrompt(missing)});
        QCOMPARE(statusAtPrompt, QStringList{"Extracting b_split.bin"});
        QVERIFY(run.statuses.contains("Extracting a_small.txt"));
    }

    // A close request to the progress window while the run goes on is
    // ignored: its messages must stay in sight.
    void theRunKeepsItsWindowAgainstCloseRequests()
    {
        ExtractionFixture run;
        const std::string archive =
            packArchive(run.release, "game.rar", {{"a.bin", randomBytes(3500000, 7)}}, {"-m0"});
        run.createWindows(archive);
        RunSampler sampler;
        int requests = 0;
        sampler.onSample = [&] {
            if (requests++ < 2)
                Form4->Handle()->close();
        };
        run.extract();
        QVERIFY(requests >= 3);
        for (const Sample &sample : sampler.samples)
            QVERIFY(sample.visible);
        QVERIFY(!Form4->Visible()); // hidden by the run's normal end
        QVERIFY(Form1->Enabled());
    }
};

// An entry over 4 GiB: the bar is reckoned on its whole 64-bit size. The
// entry is packed from a stream of zeros and the run is cut short by a file
// size limit after its first block; packing it costs rar about 20 s of CPU.
class LargeEntryTest : public QObject {
    Q_OBJECT

private slots:
    void theBarOfAnEntryOver4GiBCountsItsWholeSize()
    {
        ExtractionFixture run;
        constexpr qint64 size = (qint64(4) << 30) + 3 * 1024 * 1024;
        QProcess rar;
        rar.setWorkingDirectory(QString::fromStdString(run.release.path()));
        rar.start("sh", {"-c", QString("head -c %1 /dev/zero | rar a -m1 -idq -sihuge.bin game.rar").arg(size)});
        if (!rar.waitForFinished(600000) || rar.exitCode() != 0)
            QSKIP("rar could not pack an entry over 4 GiB here");
        run.createWindows("game.rar");
        RunSampler sampler;
        {
            FileSizeLimit limit(1024 * 1024);
            run.extract();
        }
        QCOMPARE(Form4->EntrySize, size);
        QVERIFY2(!sampler.samples.empty(), "no block was unpacked");
        QVERIFY(Form4->EntryPercent > 0);
        QVERIFY2(Form4->EntryPercent < 1, qPrintable(QString::number(Form4->EntryPercent)));
        for (const Sample &sample : sampler.samples)
            QCOMPARE(sample.position, 0);
    }
};

REGISTER_TEST(ProgressTest)
REGISTER_TEST(LargeEntryTest)
#include "progress_test.moc"
