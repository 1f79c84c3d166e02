#include "toolkit/bundled_fonts.h"

#include <QDirIterator>
#include <QFontDatabase>

namespace {

const QString DosTerminalResource = QStringLiteral(":/fonts/dos-terminal-8x12.bdf");

bool dosTerminalRegistered = false;

} // namespace

int registerBundledFonts()
{
    int failed = 0;
    QDirIterator fonts(QStringLiteral(":/fonts"), QDir::Files);
    while (fonts.hasNext()) {
        const QString font = fonts.next();
        if (font != DosTerminalResource)
            failed += QFontDatabase::addApplicationFont(font) < 0 ? 1 : 0;
    }
    return failed;
}

bool registerDosTerminalFace()
{
    if (!dosTerminalRegistered)
        dosTerminalRegistered = QFontDatabase::addApplicationFont(DosTerminalResource) >= 0;
    return dosTerminalRegistered;
}

void registerBundledFontsAgain()
{
    QFontDatabase::removeAllApplicationFonts();
    // Qt lists the configuration's fonts before the program's are added
    // again, as at the start: a carried face then stands in for an
    // installed one of the same name and style, not the other way round.
    QFontDatabase::families();
    registerBundledFonts();
    if (dosTerminalRegistered) {
        dosTerminalRegistered = false;
        registerDosTerminalFace();
    }
}
