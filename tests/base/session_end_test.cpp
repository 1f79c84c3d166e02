#include "base/session_end.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <csignal>
#include <functional>

// The session's end as the event loop's owner sees it: what a signal asks of
// it outside any handler, and while work runs that must not be cut off. How
// the progress window answers (the run stopped, the entry it cut off
// removed, a disk prompt closed) is the window's tests'; how the program
// ends, the desktop test session_end.sh's.
namespace {

// What the loop's owner was asked to do.
struct LoopOwner {
    bool inHandler = false;
    int loopsEnded = 0;
    int boxesClosed = 0;
};
LoopOwner owner;

// The handler hands the signal to the event loop, which acts on it.
bool eventLoopSees(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 5000);
}

} // namespace

class SessionEndTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        HandleSessionEnd(SessionEndActions{
            .loopMayEnd = [] { return !owner.inHandler; },
            .endLoop = [] { ++owner.loopsEnded; },
            .closeMessageBoxes = [] { ++owner.boxesClosed; },
        });
    }

    // The handlers stay for the process's life; a signal after these tests
    // ends it as usual.
    void cleanupTestCase()
    {
        for (const int signal : {SIGTERM, SIGHUP, SIGINT})
            std::signal(signal, SIG_DFL);
    }

    void init()
    {
        owner = {};
        seam_ = {};
        SetSessionEndSeam(&seam_);
    }

    void cleanup() { SetSessionEndSeam(nullptr); }

    void outsideAnyHandlerTheLoopEnds_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void outsideAnyHandlerTheLoopEnds()
    {
        QFETCH(int, signal);
        QCOMPARE(::raise(signal), 0);
        QVERIFY(eventLoopSees([] { return owner.loopsEnded == 1; }));
        QCOMPARE(owner.boxesClosed, 0);
        QCOMPARE(SessionEndSignal(), 0);
    }

    // Deferred work finds the signal noted at its next chance, and every
    // message box is closed meanwhile, so that nothing waits for a user.
    void deferredWorkIsToldOfTheSignal()
    {
        owner.inHandler = true;
        {
            const SessionEndDeferral deferral;
            QCOMPARE(::raise(SIGHUP), 0);
            QVERIFY(eventLoopSees([] { return owner.boxesClosed == 1; }));
            QCOMPARE(SessionEndSignal(), SIGHUP);
            QCOMPARE(owner.loopsEnded, 0);
        }
        EndProgramAsNotedSignal();
        QCOMPARE(seam_.endedWith, SIGHUP);
        QCOMPARE(SessionEndSignal(), 0);
    }

    void withoutANotedSignalTheProgramGoesOn()
    {
        EndProgramAsNotedSignal();
        QCOMPARE(seam_.endedWith, 0);
    }

private:
    SessionEndSeam seam_;
};

REGISTER_TEST(SessionEndTest)
#include "session_end_test.moc"
