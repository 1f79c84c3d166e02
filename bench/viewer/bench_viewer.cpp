// Times the viewer loading generated NFO files of 1, 10 and 50 MiB (80-column
// code page 437 lines), headless, against the floor: handing the same text to
// the text box in one call.
//   bench_viewer [WORKDIR]
#include "app/window_set.h"
#include "base/code_page_437.h"
#include "launcher/main_window.h"
#include "launcher/text_viewer.h"
#include "toolkit/application.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// An odd count, so the median is one middle round: index 3 of 7.
constexpr int Repeats = 7;

// Box-drawing art and text in 80-column CR LF lines.
QByteArray makeNfo(qint64 size)
{
    // The first and third lines are 80 bytes before the CR LF; the middle one is padded to a fixed
    // width.
    const QByteArray lines[] = {
        QByteArray("\xc9") + QByteArray(78, '\xcd') + "\xbb\r\n",
        QByteArray("\xba  ") + QByteArray("RELEASE NOTES  \xb0\xb1\xb2\xdb  some text of the release").leftJustified(75, ' ') + "\xba\r\n",
        QByteArray("\xc8") + QByteArray(78, '\xcd') + "\xbc\r\n",
    };
    QByteArray nfo;
    nfo.reserve(size + 100);
    // Whole lines are appended until the size is reached, so the text ends up to one line (at most
    // 82 bytes) past the size. The reserve of 100 extra bytes covers that without a reallocation.
    for (int i = 0; nfo.size() < size; ++i)
        nfo += lines[i % 3];
    return nfo;
}

// Taken by value, so the sort leaves the caller's vector as it is.
double medianOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template <class F> double timeOnce(F &&work)
{
    // Every round starts from an empty box. Processing events before the timer starts keeps the
    // work left over from Clear out of the measured time.
    Form5->Memo1->Clear();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    // Always headless, whatever platform the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication qtApplication(qtArgc, argv);
    QTemporaryDir scratch;
    // Without WORKDIR, the files go into a temporary folder that is removed when scratch is
    // destroyed at the end of main.
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();
    QDir().mkpath(work);
    // The NFO and install.ini are written under relative names, so they land in the working
    // folder.
    if (::chdir(QFile::encodeName(work).constData()) != 0)
        return 1;

    std::printf("%8s %12s %12s %8s\n", "size", "viewer (s)", "floor (s)", "ratio");
    double firstPerMiB = 0;
    double firstFloorPerMiB = 0;
    for (const int mebibytes : {1, 10, 50}) {
        // Shifting by 20 gives bytes: 10 << 20 = 10485760.
        const QByteArray nfo = makeNfo(qint64(mebibytes) << 20);
        QFile out("release.nfo");
        if (!out.open(QIODevice::WriteOnly) || out.write(nfo) != nfo.size())
            return 1;
        out.close();
        QFile settings("install.ini");
        if (!settings.open(QIODevice::WriteOnly))
            return 1;
        // CR LF lines, one of which names the release.nfo just written.
        settings.write("Bench\r\nBench\r\nrelease.nfo\r\nfile_id.diz\r\nB\r\nb.rar\r\n");
        settings.close();

        // A fresh application and window set for each size, torn down at DestroyWindowSet, so
        // nothing from the previous size carries over.
        TApplication application;
        application.Title = "Installer";
        CreateWindowSet();
        // The same text as the viewer makes of it, already decoded.
        QString text;
        text.reserve(nfo.size());
        // Splitting at CR and dropping a leading LF turns "A\r\nB\r\n" into "A" and "B", each
        // ended by '\n'. Empty pieces are skipped; makeNfo writes no empty lines.
        for (const QByteArray &line : nfo.split('\r')) {
            const QByteArray bytes = line.startsWith('\n') ? line.mid(1) : line;
            if (!bytes.isEmpty())
                text += fromCodePage437(std::string_view(bytes.constData(), std::size_t(bytes.size()))) + u'\n';
        }
        // Both on the shown window, alternating, so neither gets the warm-up.
        Form5->Show();
        std::vector<double> viewerTimes;
        std::vector<double> floorTimes;
        for (int i = 0; i < Repeats; ++i) {
            viewerTimes.push_back(timeOnce([] { ShowTextFile(Form1->Label5); }));
            floorTimes.push_back(timeOnce([&] { Form5->Memo1->Editor()->setPlainText(text); }));
        }
        const double viewer = medianOf(viewerTimes);
        const double floor = medianOf(floorTimes);
        DestroyWindowSet();

        // Dividing by the size gives seconds per MiB. Comparing with the 1 MiB rate shows growth
        // beyond linear: x1.00 means the cost is linear in the size.
        const double perMiB = viewer / mebibytes;
        const double floorPerMiB = floor / mebibytes;
        // Only the first size, 1 MiB, finds these still zero, since a measured time is above zero.
        if (firstPerMiB == 0) {
            firstPerMiB = perMiB;
            firstFloorPerMiB = floorPerMiB;
        }
        std::printf("%5d MiB %12.3f %12.3f %8.2f   (per MiB: viewer x%.2f, floor x%.2f of their 1 MiB rate)\n",
                    mebibytes, viewer, floor, viewer / floor, perMiB / firstPerMiB, floorPerMiB / firstFloorPerMiB);
    }
    return 0;
}
