#include "tests/support/test_registry.h"

#include <QCoreApplication>
#include <QTemporaryFile>
#include <QTest>
#include <sched.h>
#include <sys/mount.h>

namespace {

// CTest's code for a test that could not do its work here.
constexpr int SkippedExitCode = 77;

// Runs one test class. Qt Test returns how many functions failed but not how
// many skipped, so a second logger writes to a file that tells: a failure is
// never taken for a skip because another function of the class skipped.
int runClass(QObject *test, QStringList arguments, bool &skipped)
{
    QTemporaryFile log;
    if (!log.open())
        return QTest::qExec(test, arguments);
    if (!arguments.contains(QStringLiteral("-o")))
        arguments << QStringLiteral("-o") << QStringLiteral("-,txt"); // Qt Test's own default
    arguments << QStringLiteral("-o") << log.fileName() + QStringLiteral(",txt");
    const int failures = QTest::qExec(test, arguments);
    log.seek(0);
    while (!log.atEnd())
        skipped |= log.readLine().startsWith("SKIP   :");
    return failures;
}

} // namespace

void keepMountsPrivate()
{
    // The new namespace's mounts start as copies of the old ones, still
    // shared with them; private, a mount made here stays here.
    if (::unshare(CLONE_NEWNS) == 0)
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
}

std::vector<TestFactory> &registeredTests()
{
    static std::vector<TestFactory> tests;
    return tests;
}

int runRegisteredTests()
{
    // "Class" or "Class::function" as the first argument runs that class
    // alone; Qt Test's own options follow it.
    QString onlyClass;
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && !arguments[1].startsWith('-') && arguments[1].at(0).isUpper()) {
        const QString selector = arguments.takeAt(1);
        onlyClass = selector.section("::", 0, 0);
        if (selector.contains("::"))
            arguments.insert(1, selector.section("::", 1));
    }
    int failures = 0;
    bool skipped = false;
    for (const TestFactory &make : registeredTests()) {
        std::unique_ptr<QObject> test = make();
        if (!onlyClass.isEmpty() && onlyClass != QLatin1String(test->metaObject()->className()))
            continue;
        failures += runClass(test.get(), arguments, skipped);
    }
    if (failures > 0)
        return 1;
    return skipped ? SkippedExitCode : 0;
}
