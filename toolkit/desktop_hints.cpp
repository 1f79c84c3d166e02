/*
 * Speaks the EWMH protocol to the X11 window manager over Qt's own xcb connection: names become
 * atoms, root and window properties are read as lists of 32-bit values, and hints are written as
 * lists of atoms. Every entry point first checks for an X11 connection and, where a window is
 * involved, for its native handle; without them it does nothing or answers none.
 * frameExtentsBeforeShowing sends a request to the root window and polls the window's property
 * until a deadline. FrameWatch instead installs a native event filter, waits for the property's
 * change event, and removes itself after the first one.
 */
#include "toolkit/desktop_hints.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace {

// Null when there is no GUI application or Qt runs on a platform other than X11; each caller reads
// null as "do nothing".
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// only_if_exists is 0, so the server creates the atom when the name is new; a failed reply gives
// XCB_ATOM_NONE. Each call is a round trip to the server.
xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The root window of the first screen in the connection's setup.
xcb_window_t rootOf(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// A 32-bit property of the window as its values: empty where the window
// lacks it, or holds it in another type or format.
std::vector<std::uint32_t> property32(xcb_connection_t *connection, xcb_window_t window, const char *name,
                                      xcb_atom_t type, std::uint32_t maxValues)
{
    // Asks for at most maxValues 32-bit units from offset 0. A missing property comes back with
    // format 0 and a type mismatch with no value bytes, so both leave the vector empty.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atomNamed(connection, name), type, 0, maxValues),
        nullptr);
    std::vector<std::uint32_t> values;
    if (reply && reply->format == 32) {
        const auto *first = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        // The value length is in bytes: four cardinals come back as 16 bytes, which gives four
        // values.
        values.assign(first, first + xcb_get_property_value_length(reply) / sizeof(std::uint32_t));
    }
    std::free(reply);
    return values;
}

// Whether the running window manager lists the atom in _NET_SUPPORTED.
bool windowManagerSupports(xcb_connection_t *connection, const char *name)
{
    // Reads at most 1024 atoms of the list.
    const std::vector<std::uint32_t> atoms =
        property32(connection, rootOf(connection), "_NET_SUPPORTED", XCB_ATOM_ATOM, 1024);
    return std::ranges::find(atoms, atomNamed(connection, name)) != atoms.end();
}

// Whether the window manager says no window is active (_NET_ACTIVE_WINDOW
// holding none); false where it does not keep the property.
bool activeWindowIsNone(xcb_connection_t *connection)
{
    const std::vector<std::uint32_t> active =
        property32(connection, rootOf(connection), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, 1);
    // An absent property gives an empty vector and so false, as does a window manager that names
    // an active window.
    return active.size() == 1 && active.front() == XCB_NONE;
}

bool inputFocusIsOnNoWindow(xcb_connection_t *connection)
{
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    // PointerRoot counts as no window, because the focus then follows the pointer instead of
    // resting on one window.
    const bool none = reply && (reply->focus == XCB_NONE || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT);
    std::free(reply);
    return none;
}

void setAtomList(QWidget *window, const char *property, std::initializer_list<const char *> values)
{
    xcb_connection_t *connection = x11Connection();
    // The attribute check matters because winId() would create a native window for a widget that
    // has none yet.
    if (!connection || !window->testAttribute(Qt::WA_WState_Created))
        return;
    std::vector<xcb_atom_t> atoms;
    for (const char *value : values)
        atoms.push_back(atomNamed(connection, value));
    // Replaces the whole property with these atoms, in format 32 as EWMH atom lists are.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()),
                        atomNamed(connection, property), XCB_ATOM_ATOM, 32, std::uint32_t(atoms.size()),
                        atoms.data());
    // Without the flush the request could wait in xcb's buffer until Qt next flushes.
    xcb_flush(connection);
}

} // namespace

void DesktopHints::keepOffTaskBar(QWidget *window)
{
    setAtomList(window, "_NET_WM_STATE", {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
}

void DesktopHints::markAsUtility(QWidget *window)
{
    setAtomList(window, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_UTILITY"});
}

bool DesktopHints::keyboardIsWithNoWindow()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return false;
    // Either sign is enough to answer true.
    return inputFocusIsOnNoWindow(connection) || activeWindowIsNone(connection);
}

std::optional<QMargins> DesktopHints::frameExtents(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const std::vector<std::uint32_t> extents = property32(connection, xcb_window_t(window->winId()),
                                                          "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 4);
    if (extents.size() != 4)
        return std::nullopt;
    // EWMH orders the extents left, right, top, bottom, and QMargins takes left, top, right,
    // bottom; hence indices 0, 2, 1, 3.
    return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
}

std::optional<QMargins> DesktopHints::frameExtentsBeforeShowing(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window->testAttribute(Qt::WA_WState_Created)
        || !windowManagerSupports(connection, "_NET_REQUEST_FRAME_EXTENTS"))
        return std::nullopt;
    // A client message sent to the root with the substructure masks, so that the window manager
    // receives it; its data fields stay zero.
    xcb_client_message_event_t request = {};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = xcb_window_t(window->winId());
    request.type = atomNamed(connection, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(connection, 0, rootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&request));
    xcb_flush(connection);
    // The answer is a property on the window; a window manager sets it at
    // once (openbox, xfwm4: within a few milliseconds; metacity 30 ms).
    const QDeadlineTimer deadline(300);
    // The loop runs at least once, so a property that is already set returns without sleeping.
    // After that it polls every 5 ms until the 300 ms deadline, and it blocks the calling thread
    // all that while.
    do {
        if (std::optional<QMargins> margins = frameExtents(window))
            return margins;
        QThread::msleep(5);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

DesktopHints::FrameWatch::FrameWatch(QWidget *window, std::function<void()> framed)
    : framed_(std::move(framed))
{
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window->testAttribute(Qt::WA_WState_Created))
        return;
    // Watching starts only once there is a native window; otherwise watching_ stays false and
    // `framed` is never called.
    window_ = xcb_window_t(window->winId());
    extentsAtom_ = atomNamed(connection, "_NET_FRAME_EXTENTS");
    QCoreApplication::instance()->installNativeEventFilter(this);
    watching_ = true;
}

DesktopHints::FrameWatch::~FrameWatch()
{
    // The forms may outlive the application object at the program's end.
    if (watching_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool DesktopHints::FrameWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!watching_ || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // Bit 0x80 marks an event sent by another client; masking it off lets such events count too.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    // Only a new value of this window's _NET_FRAME_EXTENTS counts; a deleted property is ignored.
    if (change->window != window_ || change->atom != extentsAtom_ || change->state != XCB_PROPERTY_NEW_VALUE)
        return false;
    // Removing the filter from inside it is allowed; the object stays for its owner.
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // Cleared before the callback, so the destructor does not remove the filter a second time.
    watching_ = false;
    framed_();
    return false; // Qt reads the frame too
}
