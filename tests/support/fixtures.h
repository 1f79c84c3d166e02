#pragma once

#include "tests/support/scratch_folder.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWindow;

// install.ini's six lines, each written with its CR LF.
struct InstallSettings {
    std::string title = "Title";
    std::string subtitle = "Sub";
    std::string informationFile = "info.nfo";
    std::string descriptionFile = "file_id.diz";
    std::string newFolderName = "Game";
    std::string archive = "game.rar";
};
void writeSettings(const ScratchFolder &folder, const InstallSettings &settings = {});

// The program's six windows created as at start-up, with message boxes
// answered through the seam instead of shown.
class WindowSet {
public:
    WindowSet();
    ~WindowSet();
    WindowSet(const WindowSet &) = delete;
    WindowSet &operator=(const WindowSet &) = delete;

    MessageBoxSeam boxes;
};

// Message boxes compare whole (caption, text, icon and buttons), so that one
// check says which boxes were shown, in order, and nothing else:
//   QCOMPARE(windows.boxes.shown, ShownBoxes{errorReport("File not found.")});
using ShownBoxes = std::vector<ShownMessageBox>;
bool operator==(const ShownMessageBox &left, const ShownMessageBox &right);
// How Qt Test prints them when a check fails.
char *toString(const ShownMessageBox &box);
char *toString(const ShownBoxes &boxes);
// The report of a failure as the program shows it: its title as caption, a
// stop icon and OK.
ShownMessageBox errorReport(const std::string &text);

// The display frames' clock while the object lives: it reads `now`, which
// moves on by `step` at each read. The default step makes every frame due at
// once, so that each change is drawn and each pass of events offered is taken.
class TestFrameClock {
public:
    static constexpr std::int64_t EveryReadANewFrame = 1'000'000'000;
    explicit TestFrameClock(std::int64_t step = EveryReadANewFrame);
    ~TestFrameClock();
    TestFrameClock(const TestFrameClock &) = delete;
    TestFrameClock &operator=(const TestFrameClock &) = delete;

    std::int64_t now = 0;
    std::int64_t step;
};

// Real mouse and key events, sent through the form's window as the window
// system would deliver them.
QWindow *windowOf(TForm *form);
void showAndWait(TForm *form);
QPoint centreOf(const TControl *control);
void moveTo(TForm *form, QPoint pos);
void press(TForm *form, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
void release(TForm *form, QPoint pos, Qt::MouseButton button = Qt::LeftButton);
void click(TForm *form, QPoint pos);
void click(const TControl *control);
void doubleClick(TForm *form, QPoint pos);

// Plays a script of pointer steps on a form, each "action:place": move,
// press, release, click, dclick (left button), rpress, rrelease, mpress; `at`
// names the places.
void play(TForm *form, const QString &script, const std::function<QPoint(const QString &)> &at);

// The window as drawn.
QImage grab(TForm *form);
