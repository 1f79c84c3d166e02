#pragma once

#include <functional>

// The end of the session: SIGTERM (log-off, shutdown), SIGHUP (the terminal
// or session went away) or SIGINT. The signal handler only writes the
// signal's number to a pipe; the event loop reads it. Call once, after the
// application object exists.
//
// Outside any handler the program ends as from its main window, with exit
// code 0. Inside a handler it ends at once with exit code 0 too, unless work
// that must not be left half done holds a SessionEndDeferral: then the
// signal is only noted and every message box up is closed as by Escape; the
// work stops at its next chance, cleans up and calls EndProgramAsNotedSignal().
//
// What the event loop's owner does meanwhile is given by it: whether the loop
// may end now (no handler runs), ending it, and closing the message boxes.
struct SessionEndActions {
    std::function<bool()> loopMayEnd;
    std::function<void()> endLoop;
    std::function<void()> closeMessageBoxes;
};
void HandleSessionEnd(SessionEndActions actions);

// Held while work runs that a session end must stop rather than cut off.
class SessionEndDeferral {
public:
    SessionEndDeferral();
    ~SessionEndDeferral();
    SessionEndDeferral(const SessionEndDeferral &) = delete;
    SessionEndDeferral &operator=(const SessionEndDeferral &) = delete;
};

// The signal noted while a deferral was held; 0 while none was.
int SessionEndSignal();

// Ends the program as the noted signal would have: by the signal's own
// default action, so the parent sees the program was killed by it (a shell
// reports 128 + its number, and stops a script on SIGINT).
void EndProgramAsNotedSignal();

// Tests take the end in place of the process: the signal is recorded, the
// noted signal cleared, and EndProgramAsNotedSignal() returns.
struct SessionEndSeam {
    int endedWith = 0;
};
void SetSessionEndSeam(SessionEndSeam *seam);
