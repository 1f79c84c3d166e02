#include "app/startup.h"
#include "app/window_set.h"

int main(int, char *argv[])
{
    // The program takes no command line; Qt is given only the program name.
    int qtArgc = 1;
    Startup startup(qtArgc, argv);
    HandleSessionEndThroughApplication();
    CreateWindowSet();
    startup.application().Run();
    DestroyWindowSet();
    return 0;
}
