// Where a form's window goes and how large it is: centred on the primary
// screen within the frame the window manager gives it, zoomed or cut to fit
// its screen, and fitted again on a screen of another ratio.
#include "toolkit/form.h"

#include "toolkit/application.h"
#include "toolkit/desktop_hints.h"
#include "toolkit/font_session.h"
#include "toolkit/label.h"
#include "toolkit/text.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>

std::vector<ShownText> TForm::labelTexts() const
{
    std::vector<ShownText> texts;
    for (const std::unique_ptr<TControl> &control : controls_)
        if (const auto *label = dynamic_cast<const TLabel *>(control.get()))
            texts.push_back({toQFont(label->Font()), toDisplay(label->Caption())});
    return texts;
}

void TForm::placeOnFirstShow()
{
    if (placed_)
        return;
    placed_ = true;
    SetCaption(caption_);
    placingWindow(labelTexts());
    TForm *mainForm = Application ? Application->MainForm() : nullptr;
    Handle()->winId();
    if (mainForm && mainForm != this && borderStyle_ == bsNone) {
        // Tied to the main window through their window handles, not as Qt
        // children: disabling the main window must not disable the others.
        mainForm->Handle()->winId();
        Handle()->windowHandle()->setTransientParent(mainForm->Handle()->windowHandle());
    }
    if (borderStyle_ == bsToolWindow)
        DesktopHints::markAsUtility(Handle());
    // The centring rule holds for the window as the user sees it, with the
    // frame a window manager adds, asked of it before the first showing.
    if (borderStyle_ != bsNone)
        frame_ = DesktopHints::frameExtentsBeforeShowing(Handle())
                     .value_or(Handle()->windowHandle()->frameMargins());
    // Centred on the primary screen, so that is where it must fit.
    fitToScreen(QGuiApplication::primaryScreen());
    QObject::connect(Handle()->windowHandle(), &QWindow::screenChanged, Handle(), [this] { followScreen(); });
    placeCentred();
    for (const std::unique_ptr<TControl> &control : controls_)
        fire([&control](TObject *) { control->FirstShown(); }, control.get());
}

// The client area is placed: QWidget::move's frame position lands on the
// client area under openbox (measured: 20 px too high with a caption).
void TForm::placeCentred()
{
    const QPoint frameOrigin = centredOrigin(Handle()->width() + frame_.left() + frame_.right(),
                                             Handle()->height() + frame_.top() + frame_.bottom());
    Handle()->setGeometry(QRect(frameOrigin + QPoint(frame_.left(), frame_.top()), Handle()->size()));
}

// Some window managers frame a window otherwise than they said before it was
// shown (metacity: a caption 2 px higher), or do not say at all and frame it
// only once it is on the screen (KWin): when it is first painted, or framed
// after that, the window is centred again in its real frame.
void TForm::recentreInRealFrame()
{
    if (borderStyle_ == bsNone)
        return;
    const std::optional<QMargins> frame = DesktopHints::frameExtents(Handle());
    if (!frame) {
        if (!frameWatch_)
            frameWatch_ = std::make_unique<DesktopHints::FrameWatch>(Handle(),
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
    if (zoom == zoom_ && size == Handle()->size())
        return; // the design's size where it fits, as most windows are shown
    zoom_ = zoom;
    Handle()->setFixedSize(size);
    for (const std::unique_ptr<TControl> &control : controls_)
        control->FollowZoom();
    Handle()->update();
}

// A window moved to a screen of another ratio or size. Qt keeps its size in
// the old screen's pixels (measured under X11: the window showed a quarter
// of its picture on a screen of twice the ratio), so the size is asked for
// again in the new screen's pixels, whether or not it changed in the
// design's.
void TForm::followScreen()
{
    QWindow *window = Handle()->windowHandle();
    if (!window)
        return;
    fitToScreen(window->screen());
    window->resize(Handle()->size());
}
