#include "toolkit/form.h"

#include "toolkit/application.h"
#include "toolkit/colors.h"
#include "toolkit/desktop_hints.h"
#include "toolkit/label.h"
#include "toolkit/label_stand_in.h"
#include "toolkit/text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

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

unsigned TForm::activationCount = 0;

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

// Line by line from the top, left to right within a line; controls whose
// spans of height overlap share a line.
QList<QWidget *> TForm::ChildrenInReadingOrder() const
{
    QList<QWidget *> children = widget_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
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
        return !w->isVisibleTo(widget_.get()) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus);
    });
    if (stops.isEmpty())
        return false;
    // The focus may be inside a control, on a part of it.
    QWidget *focused = widget_->focusWidget();
    while (focused && focused->parentWidget() != widget_.get())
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

bool TForm::Visible() const
{
    return widget_->isVisible();
}

void TForm::placeOnFirstShow()
{
    if (placed_)
        return;
    placed_ = true;
    SetCaption(caption_);
    TForm *mainForm = Application ? Application->MainForm() : nullptr;
    widget_->winId();
    if (mainForm && mainForm != this && borderStyle_ == bsNone) {
        // Tied to the main window through their window handles, not as Qt
        // children: disabling the main window must not disable the others.
        mainForm->Handle()->winId();
        widget_->windowHandle()->setTransientParent(mainForm->Handle()->windowHandle());
    }
    if (borderStyle_ == bsToolWindow)
        DesktopHints::markAsUtility(widget_.get());
    // The centring rule holds for the window as the user sees it, with the
    // frame a window manager adds, asked of it before the first showing.
    if (borderStyle_ != bsNone)
        frame_ = DesktopHints::frameExtentsBeforeShowing(widget_.get())
                     .value_or(widget_->windowHandle()->frameMargins());
    // Centred on the primary screen, so that is where it must fit.
    fitToScreen(QGuiApplication::primaryScreen());
    QObject::connect(widget_->windowHandle(), &QWindow::screenChanged, widget_.get(), [this] { followScreen(); });
    placeCentred();
    for (const std::unique_ptr<TControl> &control : controls_)
        fire([&control](TObject *) { control->FirstShown(); }, control.get());
}

// The client area is placed: QWidget::move's frame position lands on the
// client area under openbox (measured: 20 px too high with a caption).
void TForm::placeCentred()
{
    const QPoint frameOrigin = centredOrigin(widget_->width() + frame_.left() + frame_.right(),
                                             widget_->height() + frame_.top() + frame_.bottom());
    widget_->setGeometry(QRect(frameOrigin + QPoint(frame_.left(), frame_.top()), widget_->size()));
}

// Some window managers frame a window otherwise than they said before it was
// shown (metacity: a caption 2 px higher), or do not say at all and frame it
// only once it is on the screen (KWin): when it is first painted, or framed
// after that, the window is centred again in its real frame.
void TForm::recentreInRealFrame()
{
    if (borderStyle_ == bsNone)
        return;
    const std::optional<QMargins> frame = DesktopHints::frameExtents(widget_.get());
    if (!frame) {
        if (!frameWatch_)
            frameWatch_ = std::make_unique<DesktopHints::FrameWatch>(widget_.get(),
                                                                     [this] { recentreInRealFrame(); });
        return;
    }
    if (*frame == frame_)
        return;
    frame_ = *frame;
    placeCentred();
}

QPoint TForm::centredOrigin(int width, int height) const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->geometry();
    return area.topLeft()
        + QPoint(std::max(0, (area.width() - width) / 2), std::max(0, (area.height() - height) / 2));
}

namespace {

QRect zoomed(const QRect &rect, qreal zoom)
{
    if (zoom == 1)
        return rect;
    return QRectF(rect.x() * zoom, rect.y() * zoom, rect.width() * zoom, rect.height() * zoom).toAlignedRect();
}

} // namespace

QRect TForm::WindowRect(const TRect &design) const
{
    return zoomed(QRect(design.Left, design.Top, design.Width, design.Height), zoom_);
}

QPoint TForm::DesignPoint(const QPointF &window) const
{
    return (window / zoom_).toPoint();
}

// The largest zoom at which the window fits the screen's free area, in whole
// quarters of a device pixel per design pixel, so that the pictures' lines
// stay even.
qreal TForm::zoomToFit(const QScreen *screen) const
{
    const QSize room = screen->availableGeometry().size();
    if (clientWidth_ <= room.width() && clientHeight_ <= room.height())
        return 1;
    const qreal fits = std::min(qreal(room.width()) / clientWidth_, qreal(room.height()) / clientHeight_);
    const qreal ratio = screen->devicePixelRatio();
    const qreal devicePixels = std::floor(fits * ratio * 4) / 4;
    return devicePixels > 0 ? devicePixels / ratio : fits;
}

// A framed window keeps the design's scale, which for the viewer is its
// face's: narrower and lower than its design where its frame would reach
// past the screen's free area.
QSize TForm::cutToFit(const QScreen *screen) const
{
    const QSize room = screen->availableGeometry().size().shrunkBy(frame_);
    return QSize(std::clamp(room.width(), 1, clientWidth_), std::clamp(room.height(), 1, clientHeight_));
}

void TForm::fitToScreen(const QScreen *screen)
{
    if (!screen)
        return;
    const qreal zoom = borderStyle_ == bsNone ? zoomToFit(screen) : 1;
    const QSize size = borderStyle_ == bsNone ? zoomed(QRect(0, 0, clientWidth_, clientHeight_), zoom).size()
                                              : cutToFit(screen);
    if (zoom == zoom_ && size == widget_->size())
        return; // the design's size where it fits, as most windows are shown
    zoom_ = zoom;
    widget_->setFixedSize(size);
    for (const std::unique_ptr<TControl> &control : controls_) {
        if (auto *windowed = dynamic_cast<TWinControl *>(control.get()))
            windowed->FollowZoom();
        else if (auto *label = dynamic_cast<TLabel *>(control.get()))
            label->StandIn()->Follow();
    }
    widget_->update();
}

// A window moved to a screen of another ratio or size. Qt keeps its size in
// the old screen's pixels (measured under X11: the window showed a quarter
// of its picture on a screen of twice the ratio), so the size is asked for
// again in the new screen's pixels, whether or not it changed in the
// design's.
void TForm::followScreen()
{
    QWindow *window = widget_->windowHandle();
    if (!window)
        return;
    fitToScreen(window->screen());
    window->resize(widget_->size());
}

void TForm::SetVisible(bool visible)
{
    if (visible) {
        placeOnFirstShow();
        const bool appearing = !widget_->isVisible();
        if (appearing && Application && !isMainForm())
            DesktopHints::keepOffTaskBar(widget_.get()); // the program has one entry: the main window's
        widget_->show();
        // A window that appears takes the keyboard, as the user expects of
        // what opens in front of them. Not left to the window manager's
        // placement of the focus: the window that opened it often hides in
        // the same click, and KWin then gives the focus back to the main
        // window. Qt sends the request once the window is mapped.
        if (appearing)
            widget_->activateWindow();
    } else {
        Hide();
    }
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
        front->widget_->activateWindow();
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
            front->widget_->activateWindow();
        return;
    }
    lastActivation_ = ++activationCount;
    // A window that has the keyboard for the first time gives it to the
    // first of its controls as they are read; as a window's focus, not a
    // Tab's, so an edit box keeps its text unselected.
    if (!widget_->focusWidget())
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

bool TForm::PressLink(TGraphicControl *link)
{
    if (!widget_->isVisible() || !enabled_ || !link->Visible() || !link->Enabled() || !link->OnClick)
        return false;
    // A modal box keeps every other window from input, a screen reader's too.
    const QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != widget_.get())
        return false;
    fire(link->OnClick, link);
    return true;
}

void TForm::NoteKeyboardUse()
{
    if (keyboardUsed_)
        return;
    keyboardUsed_ = true;
    if (QWidget *focused = widget_->focusWidget())
        focused->update(); // its focus mark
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
