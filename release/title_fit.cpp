/*
 * Measures install.ini's first two lines in the fonts the program carries and warns, through the
 * report, of each line that is wider than the main window box that shows it. useBundledFonts must
 * succeed first, or the figures come from whatever fonts the machine falls back to.
 */
#include "release/title_fit.h"

#include "base/settings_file.h"
#include "launcher/title_boxes.h"
#include "toolkit/bundled_fonts.h"
#include "toolkit/text.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>

namespace {

// The install.ini line each title box shows.
struct TitleLine {
    int line;
    const TitleBox &box;
};

const TitleLine TitleLines[] = {{1, MainTitleBox}, {2, SubtitleBox}};

// How wide a label draws the caption (toolkit/text.h's drawnLines).
int drawnWidth(const QFont &font, const QString &caption)
{
    const QFontMetrics metrics(font);
    int width = 0;
    // A caption may be drawn as several lines; the widest of them is the caption's width.
    for (const DrawnLine &line : drawnLines(caption))
        width = std::max(width, metrics.horizontalAdvance(line.text));
    return width;
}

std::string describedFont(const QFont &font)
{
    return font.family().toStdString() + (font.bold() ? " bold " : " ") + std::to_string(font.pixelSize())
           + " px";
}

} // namespace

bool useBundledFonts()
{
    if (registerBundledFonts() != 0)
        return false;
    // A font that the registered files do not supply resolves to another family, which this
    // comparison catches.
    return QFontInfo(toQFont(MainTitleBox.font)).family() == u"Liberation Sans";
}

void checkTitleWidths(const std::string &settingsPath, const std::vector<std::string> &lines, Report &report)
{
    for (const TitleLine &title : TitleLines) {
        const QFont font = toQFont(title.box.font);
        const int width = drawnWidth(font, toDisplay(lines[std::size_t(title.line - 1)]));
        const int boxWidth = title.box.bounds.Width;
        if (width <= boxWidth)
            continue;
        report.warn(lineOf(settingsPath, title.line),
                    std::string(SettingsLineMeanings[std::size_t(title.line - 1)]) + " is " + std::to_string(width)
                        + " pixels wide in " + describedFont(font) + ", wider than the " + std::to_string(boxWidth)
                        + " pixels of the main window's " + title.box.label + "; the installer cuts off both ends");
    }
}
