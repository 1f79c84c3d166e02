/*
 * Drives one extraction through the launcher's windows and checks how it ended. createWindows must
 * come first; extract then enters the destination, shows the main window and the progress window,
 * hooks a spy that records status captions as they are painted, and clicks "extract".
 * prepareAnotherRun resets the destination and captions so the same window set can run again.
 * FileSizeLimit lowers the file-size limit for its lifetime and restores it, with the SIGXFSZ
 * handler, when destroyed.
 */
#include "tests/progress/archive_fixture.h"

#include "launcher/main_window.h"
#include "progress/progress_window.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>
#include <csignal>
#include <set>
#include <unistd.h>

namespace {

// Records the status line's caption each time the progress window paints.
class StatusSpy : public QObject {
public:
    explicit StatusSpy(QStringList &statuses)
        : statuses_(statuses)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const QString status = QString::fromStdString(Form4->Label1->Caption());
            // Only a caption that differs from the last one recorded is added, so repaints add
            // nothing new: paints showing "A", "A", "B" record "A", "B".
            if (statuses_.isEmpty() || statuses_.last() != status)
                statuses_ << status;
        }
        // Returning false lets the paint reach the window as usual.
        return false;
    }

private:
    QStringList &statuses_;
};

} // namespace

ExtractionFixture::ExtractionFixture()
    : destination(release.file("dest"))
{
    release.makeFolder("dest");
}

ExtractionFixture::~ExtractionFixture()
{
    // The spy is detached only while the windows and Form4 still exist, and before the windows are
    // destroyed.
    if (windows && Form4)
        Form4->Handle()->removeEventFilter(statusSpy_.get());
    windows.reset();
}

void ExtractionFixture::createWindows(const std::string &archiveName)
{
    writeSettings(release, {.archive = archiveName});
    windows = std::make_unique<WindowSet>();
    statusSpy_ = std::make_unique<StatusSpy>(statuses);
}

void ExtractionFixture::extract()
{
    // The run writes relative to the current directory, so that directory must be the destination
    // before the click.
    if (::chdir(destination.c_str()) != 0)
        qFatal("cannot enter the destination");
    showAndWait(Form1);
    Form1->SetEnabled(false);
    showAndWait(Form4);
    Form4->Handle()->installEventFilter(statusSpy_.get());
    // Cleared after the spy is installed, so the list holds only captions from this run.
    statuses.clear();
    click(Form4->Label2);
}

void ExtractionFixture::prepareAnotherRun()
{
    // Damaged names need not be UTF-8: removed by their bytes.
    std::filesystem::remove_all(destination);
    release.makeFolder("dest");
    Form4->Label1->SetCaption("- press [extract] button when ready -");
    Form4->Label3->SetCaption("Ready...");
    Form4->Label2->SetEnabled(true);
}

void ExtractionFixture::verifyUnpacked(const Contents &contents) const
{
    for (const auto &[name, bytes] : contents)
        QVERIFY2(readBytes(destinationFile(name)) == bytes, name.c_str());
}

void ExtractionFixture::verifyOnlyUnpacked(const Contents &contents) const
{
    std::set<std::string> written;
    const QString folder = QString::fromStdString(destination);
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        written.insert(QDir(folder).relativeFilePath(it.next()).toStdString());
    std::set<std::string> expected;
    for (const auto &[name, bytes] : contents)
        expected.insert(name);
    verifyUnpacked(contents);
    // After the byte check, the set comparison catches any extra or missing file.
    QCOMPARE(written, expected);
}

void ExtractionFixture::verifyFinished(const QString &lastVolumeLine) const
{
    QVERIFY(!Form4->Visible());
    QVERIFY(!Form4->Label2->Enabled());
    QVERIFY(Form1->Enabled());
    QCOMPARE(QString::fromStdString(Form4->Label3->Caption()), lastVolumeLine);
}

void ExtractionFixture::verifyStoppedWith(const QString &status) const
{
    QCOMPARE(QString::fromStdString(Form4->Label1->Caption()), status);
    QVERIFY(Form4->Visible());
    QVERIFY(!Form1->Enabled());
    QVERIFY(!Form4->Label2->Enabled());
    QVERIFY(windows->boxes.shown.empty() || windows->boxes.shown.back().caption == "Request");
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    ::getrlimit(RLIMIT_FSIZE, &before_);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process; the old handler is kept for the destructor.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    // Only the soft limit is lowered; the hard limit stays, so the destructor can raise it back.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, previousHandler_);
}

std::string promptFor(const std::string &volumePath)
{
    return "Insert disk " + volumePath + " and press [Enter] or [Q]";
}

ShownMessageBox diskPrompt(const std::string &volumePath)
{
    return {"Request", promptFor(volumePath), TMsgIcon::Question, TMsgButtons::OkCancel, 'Q'};
}
