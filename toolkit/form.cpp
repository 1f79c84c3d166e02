// The form: its window and its design's controls, showing and hiding,
// closing, painting and the mouse. Where the window goes and how large it is
// are in form_placement.cpp, the keyboard's ways in form_keyboard.cpp.
#include "toolkit/form.h"

#include "toolkit/application.h"
#include "toolkit/colors.h"
#include "toolkit/desktop_hints.h"
#include "toolkit/font_session.h"
#include "toolkit/text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

// The form's top-level window: it paints the graphic controls and hands the
// mouse to the form.
class TForm::Widget : public QWidget {
public:
    explicit Widget(TForm *form)
        : form_(form)
    {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    TForm *form() const { return form_; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!painted_) {
            painted_ = true;
            form_->recentreInRealFrame();
        }
        QPainter painter(this);
        painter.fillRect(event->rect(), toQColor(form_->Color()));
        QRect area = event->rect();
        if (form_->Zoom() != 1) {
            painter.scale(form_->Zoom(), form_->Zoom());
            painter.setRenderHint(QPainter::SmoothPixmapTransform); // the pictures
            area = painter.transform().inverted().mapRect(area).adjusted(-1, -1, 1, 1);
        }
        form_->PaintControls(painter, area);
        windowPainted();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        form_->MousePress(form_->DesignPoint(event->position()), event->button() == Qt::LeftButton, false);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        form_->MousePress(form_->DesignPoint(event->position()), event->button() == Qt::LeftButton, true);
    }
    void mouseMoveEvent(QMouseEvent *event) override { form_->MouseMove(form_->DesignPoint(event->position())); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        form_->MouseRelease(form_->DesignPoint(event->position()), event->button() == Qt::LeftButton);
    }
    bool focusNextPrevChild(bool next) override
    {
        return form_->moveFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::ActivationChange && isActiveWindow())
            form_->activated();
        QWidget::changeEvent(event);
    }
    // Keys that no control of the window took.
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (plain && event->key() == Qt::Key_Escape && !form_->isMainForm())
            form_->CloseRequest();
        else if (plain && enter && form_->defaultLink_ && !event->isAutoRepeat())
            form_->PressLink(form_->defaultLink_);
        else
            event->ignore();
    }
    void closeEvent(QCloseEvent *event) override
    {
        // The form decides; Qt must not hide the window by itself.
        event->ignore();
        form_->CloseRequest();
    }

private:
    TForm *form_;
    bool painted_ = false;
};

TForm *TForm::FromWindow(QWidget *window)
{
    if (auto *widget = dynamic_cast<TForm::Widget *>(window))
        return widget->form();
    return nullptr;
}

TForm::TForm()
    : widget_(std::make_unique<Widget>(this))
{
}

TForm::~TForm()
{
    // Child widgets of the windowed controls belong to the window.
    controls_.clear();
}

QWidget *TForm::Handle() const
{
    return widget_.get();
}

bool TForm::isMainForm() const
{
    return Application && Application->MainForm() == this;
}

void TForm::setDesign(const std::string &caption, int clientWidth, int clientHeight, TColor color,
                      TFormBorderStyle borderStyle)
{
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
    color_ = color;
    borderStyle_ = borderStyle;
    if (borderStyle == bsNone) {
        // A dialog is kept transient for the main window by Qt under X11, so
        // window managers stack it over the main window and iconify it with it.
        widget_->setWindowFlags((isMainForm() ? Qt::Window : Qt::Dialog) | Qt::FramelessWindowHint);
    } else {
        // Not Qt::Tool: Qt makes a tool window transient (for the main window
        // or the program's group), and a window manager such as openbox then
        // iconifies the main window whenever the tool window is minimised.
        // The utility type is set on the window itself (DesktopHints).
        widget_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                | Qt::WindowCloseButtonHint);
    }
    widget_->setFixedSize(clientWidth, clientHeight);
    SetCaption(caption);
}

void TForm::SetCaption(const std::string &caption)
{
    caption_ = caption;
    // The main window's title is the program's name on its task-bar entry.
    widget_->setWindowTitle(isMainForm() ? toDisplay(Application->Title) : toDisplay(caption));
}

void TForm::registerControl(std::unique_ptr<TControl> control)
{
    if (auto *graphic = dynamic_cast<TGraphicControl *>(control.get()))
        graphics_.push_back(graphic);
    controls_.push_back(std::move(control));
}

TControl *TForm::FindComponent(const std::string &name) const
{
    for (const std::unique_ptr<TControl> &control : controls_)
        if (control->Name == name)
            return control.get();
    return nullptr;
}

void TForm::loaded()
{
    for (const std::unique_ptr<TControl> &control : controls_)
        control->Loaded();
}

bool TForm::Visible() const
{
    return widget_->isVisible();
}

void TForm::SetVisible(bool visible)
{
    if (!visible) {
        Hide();
        return;
    }
    placeOnFirstShow();
    if (widget_->isVisible())
        return;
    if (Application && !isMainForm())
        DesktopHints::keepOffTaskBar(widget_.get()); // the program has one entry: the main window's
    showBeforeChildren();
    for (const std::unique_ptr<TControl> &control : controls_)
        control->Mapped();
    // A window that appears takes the keyboard, as the user expects of
    // what opens in front of them. Not left to the window manager's
    // placement of the focus: the window that opened it often hides in
    // the same click, and KWin then gives the focus back to the main
    // window. Qt sends the request once the window is mapped.
    widget_->activateWindow();
}

// Qt tells its accessibility of every widget that shows, and the first such
// telling starts the bridge to the session bus and waits for it. The first
// window asks to be mapped before its children show, so that it appears
// without that wait, as a window without children does.
void TForm::showBeforeChildren()
{
    static bool aWindowHasShown = false;
    if (aWindowHasShown) {
        widget_->show();
        return;
    }
    aWindowHasShown = true;
    QList<QWidget *> shownChildren;
    for (QObject *child : widget_->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isWindow() && !widget->isHidden())
            shownChildren << widget;
    }
    for (QWidget *child : shownChildren)
        child->hide();
    widget_->show();
    for (QWidget *child : shownChildren)
        child->show();
}

void TForm::Show()
{
    // Brought back from an iconified state too: a form other than the main
    // window has no task-bar entry to be restored from.
    widget_->setWindowState(widget_->windowState() & ~Qt::WindowMinimized);
    const bool alreadyShown = widget_->isVisible();
    SetVisible(true); // activates a window that appears
    widget_->raise();
    if (alreadyShown)
        widget_->activateWindow();
}

void TForm::Hide()
{
    capture_ = clickArmed_ = nullptr;
    const bool wasShown = widget_->isVisible();
    const bool hadKeyboard = widget_->isActiveWindow();
    widget_->hide();
    // The window manager may have taken the keyboard from this window a
    // moment before, to no window at all (KWin, as a disk prompt closes):
    // then too the keyboard is owed to the program.
    if (hadKeyboard || (wasShown && !QApplication::activeWindow() && DesktopHints::keyboardIsWithNoWindow()))
        KeyboardWindowGone();
}

void TForm::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (!enabled)
        capture_ = clickArmed_ = nullptr;
}

void TForm::Close()
{
    if (isMainForm())
        Application->Terminate();
    else
        Hide();
}

void TForm::CloseRequest()
{
    if (OnCloseRequest)
        fire(OnCloseRequest, this);
    else
        Close();
}

void TForm::Repaint()
{
    if (widget_->isVisible())
        widget_->repaint();
}

void TForm::FontsChanged()
{
    for (const std::unique_ptr<TControl> &control : controls_)
        control->FontsChanged();
}

void TForm::PaintControls(QPainter &painter, const QRect &area)
{
    for (TGraphicControl *control : graphics_) {
        const QRect bounds(control->Left(), control->Top(), control->Width(), control->Height());
        if (!control->Visible() || !bounds.intersects(area))
            continue;
        painter.save();
        painter.translate(bounds.topLeft());
        painter.setClipRect(0, 0, bounds.width(), bounds.height());
        control->Paint(painter);
        painter.restore();
    }
}

TGraphicControl *TForm::ControlAt(const QPoint &pos) const
{
    for (auto it = graphics_.rbegin(); it != graphics_.rend(); ++it) {
        TGraphicControl *control = *it;
        if (control->Visible() && control->Enabled() && control->HotAt(pos.x(), pos.y()))
            return control;
    }
    return nullptr;
}

void TForm::fire(const TNotifyEvent &handler, TObject *sender)
{
    if (Application)
        Application->CallHandler(handler, sender);
}

void TForm::MousePress(const QPoint &pos, bool leftButton, bool secondOfDoubleClick)
{
    TGraphicControl *target = capture_ ? capture_ : ControlAt(pos);
    if (leftButton) {
        capture_ = target;
        // The second press of a double-click arms no click.
        clickArmed_ = secondOfDoubleClick ? nullptr : target;
    }
    if (target)
        fire(target->OnMouseDown, target);
    else
        fire(OnMouseDown, this);
}

void TForm::MouseMove(const QPoint &pos)
{
    if (capture_) {
        fire(capture_->OnMouseMove, capture_);
        return;
    }
    if (!QRect(0, 0, clientWidth_, clientHeight_).contains(pos))
        return;
    if (TGraphicControl *target = ControlAt(pos))
        fire(target->OnMouseMove, target);
    else
        fire(OnMouseMove, this);
}

void TForm::MouseRelease(const QPoint &pos, bool leftButton)
{
    if (!leftButton || !capture_)
        return;
    TGraphicControl *released = capture_;
    const bool clicked = clickArmed_ == released && released->Visible() && released->Enabled()
        && released->HotAt(pos.x(), pos.y());
    capture_ = clickArmed_ = nullptr;
    if (clicked)
        fire(released->OnClick, released);
}
