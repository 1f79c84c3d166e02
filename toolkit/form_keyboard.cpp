// The keyboard: its hand-off between the program's windows as they come and
// go, its way through a window (Tab in reading order), and the links it
// presses.
#include "toolkit/form.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>

unsigned TForm::activationCount = 0;

// Asked of the window manager rather than left to it: KWin may focus no
// window when the progress window or a disk prompt goes, leaving a keyboard
// user with nothing to type into. Queued, so that the window enabled in the
// same step as the hiding (the main window after a run) counts as usable.
void TForm::KeyboardWindowGone()
{
    QTimer::singleShot(0, QApplication::instance(), &TForm::passKeyboardOnFromHiddenWindow);
}

void TForm::passKeyboardOnFromHiddenWindow()
{
    const QWidget *active = QApplication::activeWindow();
    if (active && active->isVisible())
        return; // the window manager has already placed it
    if (TForm *front = lastActiveUsableForm())
        front->Handle()->activateWindow();
}

// A disabled window waits on the one in front of it, which keeps the
// keyboard: the window manager may give the keyboard to a disabled window
// (xfwm4 focuses the main window when a disk prompt closes, a click may
// activate it), where no key would do anything. It goes on to the usable
// window that had it last.
void TForm::activated()
{
    if (!enabled_) {
        if (TForm *front = lastActiveUsableForm())
            front->Handle()->activateWindow();
        return;
    }
    lastActivation_ = ++activationCount;
    // A window that has the keyboard for the first time gives it to the
    // first of its controls as they are read; as a window's focus, not a
    // Tab's, so an edit box keeps its text unselected.
    if (!Handle()->focusWidget())
        moveFocus(Qt::ActiveWindowFocusReason);
}

TForm *TForm::lastActiveUsableForm()
{
    TForm *last = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        TForm *form = FromWindow(window);
        if (form && form->enabled_ && window->isVisible()
            && (!last || form->lastActivation_ > last->lastActivation_))
            last = form;
    }
    return last;
}

// Line by line from the top, left to right within a line; controls whose
// spans of height overlap share a line.
QList<QWidget *> TForm::ChildrenInReadingOrder() const
{
    QList<QWidget *> children = Handle()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    children.removeIf([](const QWidget *w) { return w->isWindow(); });
    std::ranges::stable_sort(children, {}, [](const QWidget *w) { return w->geometry().center().y(); });
    QList<QWidget *> ordered;
    for (qsizetype lineStart = 0; lineStart < children.size();) {
        int lineBottom = children[lineStart]->geometry().bottom();
        qsizetype lineEnd = lineStart + 1;
        while (lineEnd < children.size() && children[lineEnd]->geometry().top() <= lineBottom) {
            lineBottom = std::max(lineBottom, children[lineEnd]->geometry().bottom());
            ++lineEnd;
        }
        QList<QWidget *> line = children.mid(lineStart, lineEnd - lineStart);
        std::ranges::stable_sort(line, {}, [](const QWidget *w) { return w->geometry().left(); });
        ordered += line;
        lineStart = lineEnd;
    }
    return ordered;
}

// Tab goes through the window's links and windowed controls as a reader reads
// them, round and round, whatever order they were made in. Qt's own chain
// follows the order of making, and this Qt's setTabOrder() cannot always
// reorder it. Backtab goes back, any other reason forward.
bool TForm::moveFocus(Qt::FocusReason reason)
{
    const bool forward = reason != Qt::BacktabFocusReason;
    QList<QWidget *> stops = ChildrenInReadingOrder();
    stops.removeIf([this](const QWidget *w) {
        return !w->isVisibleTo(Handle()) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus);
    });
    if (stops.isEmpty())
        return false;
    // The focus may be inside a control, on a part of it.
    QWidget *focused = Handle()->focusWidget();
    while (focused && focused->parentWidget() != Handle())
        focused = focused->parentWidget();
    const qsizetype at = stops.indexOf(focused);
    qsizetype next;
    if (at < 0)
        next = forward ? 0 : stops.size() - 1;
    else
        next = (at + (forward ? 1 : stops.size() - 1)) % stops.size();
    stops[next]->setFocus(reason);
    return true;
}

bool TForm::PressLink(TGraphicControl *link)
{
    if (!Handle()->isVisible() || !enabled_ || !link->Visible() || !link->Enabled() || !link->OnClick)
        return false;
    // A modal box keeps every other window from input, a screen reader's too.
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != Handle())
        return false;
    fire(link->OnClick, link);
    return true;
}

void TForm::NoteKeyboardUse()
{
    if (keyboardUsed_)
        return;
    keyboardUsed_ = true;
    if (QWidget *focused = Handle()->focusWidget())
        focused->update(); // its focus mark
}
