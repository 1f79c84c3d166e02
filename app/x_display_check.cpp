#include "app/x_display_check.h"

#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Runs `action` with standard error going into a pipe and returns what was
// written there. libxcb writes an X server's reason for refusing a
// connection ("Authorization required, but no authorization protocol
// specified") to standard error itself; the program takes it to tell it in
// its own words. The server gives at most 255 bytes (its answer holds the
// length in one byte), far less than a pipe holds, and the pipe does not
// block in any case.
template <class Action> std::string standardErrorOf(Action action)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        action();
        return {};
    }
    const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const bool redirected = saved != -1 && ::dup2(pipe[1], STDERR_FILENO) != -1;
    ::close(pipe[1]);
    action();
    if (redirected)
        ::dup2(saved, STDERR_FILENO);
    if (saved != -1)
        ::close(saved);
    std::string written;
    char chunk[512];
    ssize_t length;
    while ((length = ::read(pipe[0], chunk, sizeof chunk)) > 0)
        written.append(chunk, std::size_t(length));
    ::close(pipe[0]);
    return written;
}

std::string trimmed(std::string text)
{
    const auto end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

NoDisplay::Cause causeOf(int connectionError, const std::string &reason)
{
    switch (connectionError) {
    case XCB_CONN_CLOSED_PARSE_ERR:
        return NoDisplay::Cause::XDisplayNotAName;
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return NoDisplay::Cause::NoSuchScreen;
    default:
        // A server that answers and refuses gives its reason; a display
        // where none listens gives nothing.
        return reason.empty() ? NoDisplay::Cause::NoXServer : NoDisplay::Cause::XServerRefused;
    }
}

} // namespace

std::optional<NoDisplay> checkXDisplay(const std::string &display)
{
    if (display.empty())
        return NoDisplay{NoDisplay::Cause::XDisplayNotSet, display, {}, false};
    int connectionError = 0;
    const std::string reason = trimmed(standardErrorOf([&] {
        // libxcb checks the screen's number only where it is asked for it.
        int screen = 0;
        xcb_connection_t *connection = ::xcb_connect(display.c_str(), &screen);
        connectionError = ::xcb_connection_has_error(connection);
        ::xcb_disconnect(connection);
    }));
    if (connectionError == 0)
        return std::nullopt;
    return NoDisplay{causeOf(connectionError, reason), display, reason, false};
}
