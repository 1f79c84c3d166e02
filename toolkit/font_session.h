#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <vector>

// The program's fonts across its start. Reading the desktop's font
// configuration is the costliest step of the start, and the first window
// needs little of it: its texts are in faces the program carries. What the
// desktop's rules make of those faces (hinting, antialiasing, subpixel
// order) is recorded in the user's cache folder. While that record is
// current, the program starts on a configuration holding only the carried
// faces and the recorded choices; the desktop's configuration takes over
// right after the first window is first drawn, and before any other window,
// face or widget drawn in a desktop font appears. The record is then checked
// against the desktop's own choices and rewritten where it differs, and the
// windows are drawn again if the record had misled them.

// Before the Qt application exists: makes the recorded configuration, or the
// desktop's, fontconfig's current one.
void startFonts();

// A text a window shows in a font.
struct ShownText {
    QFont font;
    QString text;
};

// A window about to be placed and measured, with the texts of its labels.
// The first such window keeps the recorded configuration only if each text
// is drawn by a carried face at a recorded size, and its sizes are those the
// record keeps; any later window takes the desktop's configuration.
void placingWindow(const std::vector<ShownText> &texts);

// Takes the desktop's configuration now if it is not the current one yet:
// for a widget or a box drawn in a desktop font.
void useDesktopFonts();

// Called when a window has been painted. After the first window's first
// paint, once the events in hand are handled, the desktop's configuration
// takes over and the record is checked.
void windowPainted();

// Draws the windows again after the record turned out to differ from the
// desktop's choices.
void setFontsChangedHandler(std::function<void()> handler);
