#include "toolkit/application.h"

#include "base/session_end.h"
#include "toolkit/accessibility.h"
#include "toolkit/font_session.h"
#include "toolkit/form.h"
#include "toolkit/text.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <stdexcept>
#include <vector>

TApplication *Application = nullptr;

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Keeps mouse and keyboard input away from disabled forms. Qt's own disabling
// would grey every windowed control and every child window; a disabled form
// here must look unchanged and leave the other windows usable. It also tells
// a form that the keyboard is used in it, whichever control takes the key.
class InputBlocker : public QObject {
protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (!isUserInput(event->type()) || !receiver->isWidgetType())
            return false;
        QWidget *window = static_cast<QWidget *>(receiver)->window();
        TForm *form = TForm::FromWindow(window);
        if (!form)
            return false;
        if (!form->Enabled())
            return true;
        if (isKeyEvent(event->type()) && !window->isVisible())
            return passToWindowWithKeyboard(event);
        if (event->type() == QEvent::KeyPress)
            form->NoteKeyboardUse();
        return false;
    }

private:
    static bool isKeyEvent(QEvent::Type type)
    {
        return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
    }

    // Keys for a window that has hidden. Qt sends keys to the window it last
    // saw take the keyboard, and does not always see the window manager
    // give it on as one hides: xfwm4 focuses the main window when the
    // progress window hides, and Qt goes on sending the keys to the hidden
    // one. They go to the window that is active, else to the main window,
    // where the window manager put the keyboard.
    static bool passToWindowWithKeyboard(QEvent *event)
    {
        QWidget *target = QApplication::activeWindow();
        if ((!target || !target->isVisible()) && Application && Application->MainForm())
            target = Application->MainForm()->Handle();
        if (!target || !target->isVisible())
            return true; // no window of the program has the keyboard
        if (QApplication::activeWindow() != target)
            QApplication::setActiveWindow(target);
        QWidget *focus = target->focusWidget();
        QCoreApplication::sendEvent(focus ? focus : target, event);
        return true;
    }
};

QMessageBox::Icon toQIcon(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Stop: return QMessageBox::Critical;
    case TMsgIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The boxes up, innermost last, for CloseMessageBoxes().
std::vector<QMessageBox *> openBoxes;

TModalResult showModalBox(const ShownMessageBox &request)
{
    QMessageBox box(toQIcon(request.icon), toDisplay(request.caption), toDisplay(request.text));
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    QPushButton *cancel = nullptr;
    if (request.buttons == TMsgButtons::OkCancel) {
        cancel = box.addButton(QMessageBox::Cancel);
        box.setEscapeButton(cancel);
        // The box presses a button whose shortcut key is pressed, with or
        // without Shift.
        if (request.cancelLetter)
            cancel->setShortcut(QKeySequence(QChar(request.cancelLetter).toUpper()));
    } else {
        box.setEscapeButton(ok);
    }
    box.setDefaultButton(ok);
    // Whether the box had the keyboard when it was answered, by key or click.
    bool answeredWithKeyboard = false;
    QObject::connect(&box, &QMessageBox::buttonClicked, &box,
                     [&box, &answeredWithKeyboard] { answeredWithKeyboard = box.isActiveWindow(); });
    openBoxes.push_back(&box);
    box.exec();
    std::erase(openBoxes, &box);
    if (answeredWithKeyboard)
        TForm::KeyboardWindowGone();
    return cancel && box.clickedButton() == cancel ? mrCancel : mrOk;
}

} // namespace

TModalResult MessageBoxSeam::answer(const ShownMessageBox &box)
{
    shown.push_back(box);
    if (responder) {
        const TModalResult result = responder(box);
        if (result != mrNone)
            return result;
    }
    if (!answers_.empty()) {
        const TModalResult result = answers_.front();
        answers_.pop_front();
        return result;
    }
    // Nothing queued: the safe answer, which never asks again.
    return box.buttons == TMsgButtons::OkCancel ? mrCancel : mrOk;
}

TApplication::TApplication()
    : inputBlocker_(std::make_unique<InputBlocker>())
{
    Application = this;
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(inputBlocker_.get());
    InstallAccessibleInterfaces();
    setFontsChangedHandler([this] {
        for (const std::unique_ptr<TForm> &form : forms_)
            if (form->FirstShowDone())
                form->FontsChanged();
    });
}

TApplication::~TApplication()
{
    setFontsChangedHandler(nullptr);
    DestroyForms();
    if (qApp)
        qApp->removeEventFilter(inputBlocker_.get());
    if (Application == this)
        Application = nullptr;
}

void TApplication::adoptForm(std::unique_ptr<TForm> form)
{
    if (!mainForm_)
        mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

void TApplication::DestroyForms()
{
    while (!forms_.empty())
        forms_.pop_back();
    mainForm_ = nullptr;
    terminated_ = false;
}

void TApplication::ShowMainForm()
{
    if (mainForm_)
        mainForm_->Show();
}

void TApplication::Run()
{
    ShowMainForm();
    if (!terminated_)
        loop_.exec();
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::ProcessMessagesAtDisplayRate(const std::function<void()> &beforeDrawing)
{
    if (!frames_.TakeFrame())
        return;
    if (beforeDrawing)
        beforeDrawing();
    ProcessMessages();
}

void TApplication::Terminate()
{
    terminated_ = true;
    // Only the outermost loop is told to stop: a nested pass of pending
    // events, or a modal box, ends as usual first.
    loop_.exit();
}

TModalResult TApplication::MessageBox(const std::string &text, const std::string &caption,
                                      TMsgIcon icon, TMsgButtons buttons, char cancelLetter)
{
    const ShownMessageBox request{caption, text, icon, buttons, cancelLetter};
    useDesktopFonts(); // a box draws in the desktop's faces
    if (seam_)
        return seam_->answer(request);
    return showModalBox(request);
}

void TApplication::CloseMessageBoxes()
{
    // Innermost first: each box's modal loop ends before the one around it,
    // and each answers as its Escape key would.
    for (auto box = openBoxes.rbegin(); box != openBoxes.rend(); ++box)
        (*box)->escapeButton()->click();
}

void TApplication::ShowException(const std::exception &error)
{
    MessageBox(std::string(error.what()) + ".", Title, TMsgIcon::Stop, TMsgButtons::Ok);
}

void TApplication::CallHandler(const TNotifyEvent &handler, TObject *sender)
{
    if (!handler)
        return;
    const QScopedValueRollback inHandler(handlerDepth_, handlerDepth_ + 1);
    try {
        handler(sender);
    } catch (const std::exception &error) {
        ShowException(error);
    } catch (...) {
        ShowException(std::runtime_error("Unknown exception"));
    }
}

void HandleSessionEndThroughApplication()
{
    HandleSessionEnd(SessionEndActions{
        .loopMayEnd = [] { return Application && !Application->InHandler(); },
        .endLoop = [] { Application->Terminate(); },
        .closeMessageBoxes =
            [] {
                if (Application)
                    Application->CloseMessageBoxes();
            },
    });
}
