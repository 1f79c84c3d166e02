// The main of the tests of the parts without windows: no GUI application,
// as the base library links none.
#include "base/character_types.h"
#include "tests/support/test_registry.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    keepMountsPrivate();
    QCoreApplication application(argc, argv);
    // The installer's character types, which the library's file names follow.
    useUtf8CharacterTypes();
    return runRegisteredTests();
}
