#include "app/desktop_notification.h"
#include "app/display_platform.h"
#include "app/startup.h"
#include "app/window_set.h"
#include "start/private_copy.h"

#include <cstdio>

namespace {

// Qt meets a missing display by aborting, after a line that blames the
// program's installation, and leaves a core file behind; a start from a file
// manager shows nothing at all. The user is told what is missing instead, on
// standard error and on the desktop.
void tellNoDisplay(const NoDisplay &noDisplay)
{
    const NoDisplayWords words = wordsFor(noDisplay);
    std::fprintf(stderr, "%s.\n%s\n", words.summary.c_str(), words.body.c_str());
    notifyDesktop(words.summary, words.body);
}

} // namespace

int main(int, char *argv[])
{
    if (const std::optional<NoDisplay> noDisplay = findNoDisplay()) {
        removeOwnPrivateCopy();
        tellNoDisplay(*noDisplay);
        return NoDisplayExitStatus;
    }
    // The program takes no command line; Qt is given only the program name.
    int qtArgc = 1;
    Startup startup(qtArgc, argv);
    HandleSessionEndThroughApplication();
    CreateWindowSet();
    // Everything the program maps is mapped by now (the platform plugin is
    // the last): a private copy it runs from goes, however the run ends.
    removeOwnPrivateCopy();
    startup.application().Run();
    DestroyWindowSet();
    return 0;
}
