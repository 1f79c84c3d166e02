#include "base/session_end.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
int deferrals = 0;
int notedSignal = 0;
SessionEndSeam *endSeam = nullptr;
SessionEndActions loopActions;

extern "C" void noteSessionEnd(int signal)
{
    // write() is async-signal-safe; every signal handled fits in the byte.
    const int savedErrno = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void endProgram(int signal)
{
    // Back in the event loop the program ends as from its main window: the
    // windows are destroyed and main() returns 0.
    if (loopActions.loopMayEnd()) {
        loopActions.endLoop();
        return;
    }
    // Deferred work must not be cut off: it is told at its next chance, and
    // nothing may wait for a user's answer meanwhile.
    if (deferrals > 0) {
        notedSignal = signal;
        loopActions.closeMessageBoxes();
        return;
    }
    // Any other handler (a message box) has nothing to leave half done, and
    // nothing may wait for it to return.
    ::_exit(0);
}

void readSignals()
{
    char byte = 0;
    while (::read(signalPipe[0], &byte, 1) == 1)
        endProgram(byte);
}

} // namespace

void HandleSessionEnd(SessionEndActions actions)
{
    if (signalPipe[0] != -1)
        return;
    loopActions = std::move(actions);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    ::fcntl(signalPipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { readSignals(); });

    struct sigaction action = {};
    action.sa_handler = noteSessionEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

SessionEndDeferral::SessionEndDeferral()
{
    ++deferrals;
}

SessionEndDeferral::~SessionEndDeferral()
{
    --deferrals;
}

int SessionEndSignal()
{
    return notedSignal;
}

void EndProgramAsNotedSignal()
{
    const int signal = notedSignal;
    if (signal == 0)
        return;
    if (endSeam) {
        endSeam->endedWith = signal;
        notedSignal = 0;
        return;
    }
    // The default action ends the process at once, windows and all; _exit is
    // for the case it somehow returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    ::_exit(128 + signal);
}

void SetSessionEndSeam(SessionEndSeam *seam)
{
    endSeam = seam;
    if (!seam)
        notedSignal = 0;
}
