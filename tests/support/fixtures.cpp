/*
 * Implements the test helpers declared in fixtures.h: writing install.ini, a WindowSet that
 * installs the message-box seam around the program's window creation, comparison and printing of
 * recorded message boxes for Qt Test, a replaced frame clock, and pointer helpers. Each pointer
 * helper sends its event to the QWindow that windowOf returns, and play turns a script of steps
 * into those calls.
 */
#include "tests/support/fixtures.h"

#include "app/startup.h"
#include "app/window_set.h"
#include "base/paths.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <unistd.h>

void writeSettings(const ScratchFolder &folder, const InstallSettings &settings)
{
    std::string lines;
    // The six fields in install.ini's line order, each line, the last included, ending in CR LF.
    for (const std::string *line : {&settings.title, &settings.subtitle, &settings.informationFile,
                                    &settings.descriptionFile, &settings.newFolderName, &settings.archive})
        lines += *line + "\r\n";
    folder.write("install.ini", lines);
}

WindowSet::WindowSet()
{
    // The seam is installed before the windows are created, so a box shown during creation is
    // recorded; the destructor undoes these steps in reverse order.
    Application->SetMessageBoxSeam(&boxes);
    CreateWindowSet();
}

WindowSet::~WindowSet()
{
    DestroyWindowSet();
    Application->SetMessageBoxSeam(nullptr);
}

bool operator==(const ShownMessageBox &left, const ShownMessageBox &right)
{
    return left.caption == right.caption && left.text == right.text && left.icon == right.icon
        && left.buttons == right.buttons && left.cancelLetter == right.cancelLetter;
}

namespace {

const char *nameOf(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Stop: return "Stop";
    case TMsgIcon::Question: return "Question";
    }
    // Any value other than the two named icons prints as "?".
    return "?";
}

const char *nameOf(TMsgButtons buttons)
{
    return buttons == TMsgButtons::Ok ? "Ok" : "OkCancel";
}

QByteArray described(const ShownMessageBox &box)
{
    // Builds e.g. {"Title", "File not found.", Stop, Ok}; the cancel letter is appended as ", 'x'"
    // only when it is nonzero.
    return QByteArray("{\"") + box.caption.c_str() + "\", \"" + box.text.c_str() + "\", " + nameOf(box.icon) + ", "
        + nameOf(box.buttons) + (box.cancelLetter ? QByteArray(", '") + box.cancelLetter + "'" : QByteArray()) + "}";
}

} // namespace

char *toString(const ShownMessageBox &box)
{
    // qstrdup allocates with new[], which Qt Test frees after printing a failed comparison.
    return qstrdup(described(box).constData());
}

char *toString(const ShownBoxes &boxes)
{
    QByteArrayList each;
    for (const ShownMessageBox &box : boxes)
        each << described(box);
    return qstrdup(("[" + each.join(", ") + "]").constData());
}

ShownMessageBox errorReport(const std::string &text)
{
    return {ProgramTitle, text, TMsgIcon::Stop, TMsgButtons::Ok};
}

TestFrameClock::TestFrameClock(std::int64_t step)
    : step(step)
{
    // Each read advances now by step and returns it, so reads give step, then 2 × step, and so on.
    Application->Frames().SetClock([this] { return now += this->step; });
}

TestFrameClock::~TestFrameClock()
{
    // An empty function takes the test clock off again.
    Application->Frames().SetClock({});
}

QWindow *windowOf(TForm *form)
{
    // winId() creates the native window, so windowHandle() returns one even for a form never
    // shown.
    form->Handle()->winId();
    return form->Handle()->windowHandle();
}

void showAndWait(TForm *form)
{
    if (!form->Visible())
        form->SetVisible(true);
    // A window that is never exposed only warns; the test goes on.
    if (!QTest::qWaitForWindowExposed(form->Handle()))
        qWarning("window not exposed");
}

QPoint centreOf(const TControl *control)
{
    // E.g. Left 30, Width 70, Top 250, Height 16 gives (65, 258).
    return {control->Left() + control->Width() / 2, control->Top() + control->Height() / 2};
}

void moveTo(TForm *form, QPoint pos)
{
    QTest::mouseMove(windowOf(form), pos);
}

void press(TForm *form, QPoint pos, Qt::MouseButton button)
{
    QTest::mousePress(windowOf(form), button, Qt::NoModifier, pos);
}

void release(TForm *form, QPoint pos, Qt::MouseButton button)
{
    QTest::mouseRelease(windowOf(form), button, Qt::NoModifier, pos);
}

void click(TForm *form, QPoint pos)
{
    QTest::mouseClick(windowOf(form), Qt::LeftButton, Qt::NoModifier, pos);
}

void click(const TControl *control)
{
    // The point is taken in the Owner form's coordinates, the form the event is sent to.
    click(control->Owner(), centreOf(control));
}

void doubleClick(TForm *form, QPoint pos)
{
    QTest::mouseDClick(windowOf(form), Qt::LeftButton, Qt::NoModifier, pos);
}

void play(TForm *form, const QString &script, const std::function<QPoint(const QString &)> &at)
{
    // section(':', 1) keeps everything after the first colon, so "click:ok" gives action "click"
    // and the place "ok" for `at` to resolve.
    for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
        const QString action = step.section(':', 0, 0);
        const QPoint pos = at(step.section(':', 1));
        if (action == "move") moveTo(form, pos);
        else if (action == "press") press(form, pos);
        else if (action == "release") release(form, pos);
        else if (action == "click") click(form, pos);
        else if (action == "dclick") doubleClick(form, pos);
        else if (action == "rpress") press(form, pos, Qt::RightButton);
        else if (action == "rrelease") release(form, pos, Qt::RightButton);
        else if (action == "mpress") press(form, pos, Qt::MiddleButton);
        else qFatal("unknown step %s", qPrintable(step));
    }
}

QImage grab(TForm *form)
{
    // Converted to RGB32, so grabs compare pixel for pixel whatever format the window's pixmap
    // had.
    return form->Handle()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
