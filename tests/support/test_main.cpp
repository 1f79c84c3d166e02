#include "app/startup.h"
#include "tests/support/test_registry.h"

#include <QtGlobal>

int main(int argc, char *argv[])
{
    keepMountsPrivate();
    // Offscreen unless a platform is named (the rerun on a real X server
    // names xcb); from there on the program starts as the installer does.
    // Qt Test reads the arguments.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const Startup startup(argc, argv);
    return runRegisteredTests();
}
