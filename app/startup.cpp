/*
 * Builds the program's start-up in a fixed order: the platform choice and the carried plugin are
 * settled before the Qt application, which reads them as it is made.
 */
#include "app/startup.h"

#include "app/carried_plugins.h"
#include "app/display_platform.h"
#include "base/character_types.h"
#include "toolkit/bundled_fonts.h"
#include "toolkit/font_session.h"

#include <QIcon>

Startup::Startup(int &argc, char **argv)
{
    preferX11Platform();
    useCarriedPlugins();
    startFonts(); // before anything asks fontconfig for fonts
    qtApplication_.emplace(argc, argv);
    useUtf8CharacterTypes();
    registerBundledFonts();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/icon.png")));
    application_.emplace();
    application_->Title = ProgramTitle;
}
