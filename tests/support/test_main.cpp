#include "app/startup.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

int main(int argc, char *argv[])
{
    keepMountsPrivate();
    // Offscreen unless a platform is named (the rerun on a real X server
    // names xcb); from there on the program starts as the installer does.
    // Qt Test reads the arguments.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A cache folder of its own: each test program starts as at a user's
    // first start, whatever font record an earlier run left in the user's
    // cache, and leaves none there.
    const QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const Startup startup(argc, argv);
    return runRegisteredTests();
}
