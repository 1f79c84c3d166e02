#pragma once

#include "toolkit/display_rate.h"
#include "toolkit/types.h"

#include <QEventLoop>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A message box as it was asked for.
struct ShownMessageBox {
    std::string caption;
    std::string text;
    TMsgIcon icon;
    TMsgButtons buttons;
    // A letter that answers Cancel as well as Escape, in either case, where
    // the text offers one; 0 for none.
    char cancelLetter = 0;
};

// Tests answer message boxes through this seam instead of showing them: set
// the answers before the action, read what was shown after it.
class MessageBoxSeam {
public:
    void nextAnswer(TModalResult answer) { answers_.push_back(answer); }
    // Called for each box before the queued answers are looked at; a result
    // other than mrNone answers the box.
    std::function<TModalResult(const ShownMessageBox &)> responder;
    std::vector<ShownMessageBox> shown;

    TModalResult answer(const ShownMessageBox &box);

private:
    std::deque<TModalResult> answers_;
};

class TForm;

class TApplication {
public:
    TApplication();
    ~TApplication();

    std::string Title;
    TForm *MainForm() const { return mainForm_; }

    // Makes the form, stores it in its reference at once, builds it from its
    // design and runs its creation handler. An exception in either is
    // reported and creation goes on; a form whose design failed to load keeps
    // its design's captions, as its creation handler does not run on it. The
    // first form created is the main form.
    // (Defined with the designs, toolkit/form_design.h.)
    template <class F> void CreateForm(F *&reference);
    void DestroyForms();

    // Shows the main form and handles events until Terminate() is called.
    void Run();
    void ShowMainForm();
    // Handles every pending event and returns when the queue is empty. A stop
    // requested inside takes effect only back in Run()'s loop.
    void ProcessMessages();
    // ProcessMessages() once a display frame has passed since the screen was
    // last drawn from inside a handler; returns at once otherwise. For work
    // that would let events through far more often than the screen can show.
    // `beforeDrawing` runs first, when the frame is taken and only then: what
    // only the drawing shows is made once a frame, not at every change.
    void ProcessMessagesAtDisplayRate(const std::function<void()> &beforeDrawing = nullptr);
    DisplayRate &Frames() { return frames_; }
    void Terminate();
    bool Terminated() const { return terminated_; }

    // A modal box; every window is disabled while it is up; Escape is Cancel.
    TModalResult MessageBox(const std::string &text, const std::string &caption, TMsgIcon icon,
                            TMsgButtons buttons, char cancelLetter = 0);
    // Closes every box that is up as its Escape key would, for an end that
    // cannot wait for the user's answer.
    void CloseMessageBoxes();
    // The default error report: the title as caption, a stop icon, OK, and
    // the message followed by a full stop.
    void ShowException(const std::exception &error);
    // Runs a handler; an exception ends it and is reported.
    void CallHandler(const TNotifyEvent &handler, TObject *sender);
    // True while a handler runs, also in the passes of events nested in it.
    bool InHandler() const { return handlerDepth_ > 0; }

    void SetMessageBoxSeam(MessageBoxSeam *seam) { seam_ = seam; }

private:
    void adoptForm(std::unique_ptr<TForm> form);

    std::vector<std::unique_ptr<TForm>> forms_;
    TForm *mainForm_ = nullptr;
    QEventLoop loop_;
    bool terminated_ = false;
    int handlerDepth_ = 0;
    DisplayRate frames_;
    MessageBoxSeam *seam_ = nullptr;
    std::unique_ptr<class QObject> inputBlocker_;
};

extern TApplication *Application;

// Ends the program at the session's end (base/session_end.h) through the
// application object: its loop ends when no handler runs, and its message
// boxes close while deferred work stops.
void HandleSessionEndThroughApplication();
