#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

// Window-manager hints (EWMH) that Qt sets no flag for under X11. Each call
// does nothing on other platforms, or before the window has a native handle.
namespace DesktopHints {

// Keeps the window off task bars and pagers. The window manager drops
// _NET_WM_STATE when a window is hidden, so this goes before every showing;
// Qt adds its own states to the ones found on the window when it maps it.
void keepOffTaskBar(QWidget *window);

// Makes the window a utility window, which window managers frame with a
// small caption bar.
void markAsUtility(QWidget *window);

// The frame the window manager has put round the window
// (_NET_FRAME_EXTENTS); none before it has framed it, or without one.
std::optional<QMargins> frameExtents(QWidget *window);

// The frame the window manager will put round the window, asked of it before
// the window is shown (_NET_REQUEST_FRAME_EXTENTS); none where it does not
// offer to tell (KWin) or does not answer within a moment.
std::optional<QMargins> frameExtentsBeforeShowing(QWidget *window);

// Whether no window of the desktop has the keyboard: the X input focus is
// on none or follows the pointer, or the window manager says no window is
// active (_NET_ACTIVE_WINDOW). False where it cannot tell.
bool keyboardIsWithNoWindow();

// Calls `framed` once, when the window manager next sets the frame round the
// window (_NET_FRAME_EXTENTS), for window managers that frame a window only
// after it is on the screen (KWin). Watches until then, or until destroyed.
class FrameWatch : public QAbstractNativeEventFilter {
public:
    FrameWatch(QWidget *window, std::function<void()> framed);
    ~FrameWatch() override;
    FrameWatch(const FrameWatch &) = delete;
    FrameWatch &operator=(const FrameWatch &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    std::uint32_t window_ = 0;
    std::uint32_t extentsAtom_ = 0;
    std::function<void()> framed_;
    bool watching_ = false;
};

} // namespace DesktopHints
