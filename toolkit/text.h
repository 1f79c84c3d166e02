#pragma once

#include <QString>
#include <string>
#include <vector>

class QFont;
class QFontMetrics;
struct TFont;

// Captions and names are single-byte strings. They are shown as Windows-1252,
// unless the bytes are valid UTF-8 holding a multi-byte sequence: release
// makers on Linux write their files in UTF-8.
QString toDisplay(const std::string &bytes);

// Text typed by the user becomes bytes in the file system's encoding, UTF-8.
std::string fromDisplay(const QString &text);

// Maps a design's font faces to faces that Debian ships: Arial to its
// metric-compatible Liberation Sans, MS Sans Serif to a close sans face and
// the DOS Terminal face to the 8 x 12 face the program carries.
QFont toQFont(const TFont &font);

// One line of a caption as drawn: ampersands resolved, tabs expanded, and the
// position of the character a single "&" underlines.
struct DrawnLine {
    QString text;
    qsizetype underline = -1;
};

// A label's caption as it is drawn: a line feed starts a line, a tab goes to
// the next of every eighth column, a single "&" is not drawn and marks the
// next character, "&&" draws one "&".
std::vector<DrawnLine> drawnLines(const QString &caption);

// A message too wide for its width, shortened so that what it says and what
// it names stay in view: its start and the file name after the last "/" are
// kept and the folders between elided in the middle. Without room for both,
// or without a "/", the text is elided in the middle.
QString elideKeepingFileName(const QString &text, const QFontMetrics &metrics, int width);
