#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// One test executable per folder may hold several Qt Test classes; each
// registers itself and the shared main runs them all.
using TestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<TestFactory> &registeredTests();

template <class T> struct TestRegistration {
    TestRegistration()
    {
        registeredTests().push_back([] { return std::make_unique<T>(); });
    }
};

#define REGISTER_TEST(Class) static TestRegistration<Class> registration##Class;

// Tests that mount media (a tmpfs disc, a full or read-only destination) do
// so in a mount namespace of the test process's own: tests running at the
// same time never see those mounts in their mount tables, and a test that
// crashes leaves none behind. To be called first in main, before any thread
// starts: a namespace is per thread. Where it is refused, so are the tests'
// mounts, and those tests skip.
void keepMountsPrivate();

// Runs every registered class, or the one the first argument names ("Class"
// or "Class::function", Qt Test's own options after it), under the
// application object the main made. 1 when any failed, 77 (CTest's skip) when
// none failed and some could not do their work here, else 0.
int runRegisteredTests();
