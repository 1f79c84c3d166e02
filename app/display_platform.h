#pragma once

#include <functional>
#include <optional>
#include <string>

// Picks Qt's X11 platform (XWayland on a Wayland desktop) when a display is
// there and the user names no platform. To be called before the QApplication
// is made.
void preferX11Platform();

// The program's own exit status when it finds no display to show its windows
// on: sysexits.h's EX_UNAVAILABLE, a service the program needs is not there.
inline constexpr int NoDisplayExitStatus = 69;

// Why Qt would find no platform to show the windows on.
struct NoDisplay {
    enum class Cause {
        XDisplayNotSet,     // DISPLAY unset or empty
        XDisplayNotAName,   // DISPLAY holds no display name Xlib or xcb can read
        NoXServer,          // nothing answers at the display
        XServerRefused,     // the X server turned the program away: `reason`
        NoSuchScreen,       // the X server has no screen of the number named
        PlatformNotCarried, // the user names only platforms a release does not carry
    };
    Cause cause = Cause::XDisplayNotSet;
    // The display named, or for PlatformNotCarried the platform.
    std::string name;
    // The X server's own words when it refused, e.g. "Invalid MIT-MAGIC-COOKIE-1 key".
    std::string reason;
    // WAYLAND_DISPLAY set or XDG_SESSION_TYPE=wayland: XWayland is what is missing.
    bool waylandSession = false;
};

// What decides, before Qt starts, whether Qt will find a platform.
struct DisplaySurroundings {
    std::string platform; // QT_QPA_PLATFORM: Qt's list of platforms to try, ';' between them
    std::string display;  // DISPLAY
    bool waylandSession = false;
    bool fromRelease = false; // Qt finds only the X11 platform the release carries
};

// Opens the X display named and closes it again; nothing when that worked,
// else why it did not.
using XDisplayCheck = std::function<std::optional<NoDisplay>(const std::string &display)>;

// Why no window could be shown in these surroundings, or nothing where Qt
// will find a platform. Only the platforms Qt will try count, in its order.
// Nothing named means X11, as preferX11Platform() asks for it where a display
// is set and the windows need it where none is. From a release only X11 can
// start; from the build tree Qt's own plugins are there, and a platform other
// than X11 is Qt's to judge. The X display is opened only when X11 is tried.
std::optional<NoDisplay> findNoDisplay(const DisplaySurroundings &surroundings, const XDisplayCheck &openXDisplay);

// The same for this process: its environment, its folder and its X display.
std::optional<NoDisplay> findNoDisplay();

// What the user is told: a line saying what is wrong, and a few saying which
// display or platform, why, and what the installer needs instead.
struct NoDisplayWords {
    std::string summary;
    std::string body;
};
NoDisplayWords wordsFor(const NoDisplay &noDisplay);
