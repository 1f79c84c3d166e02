#include "app/display_platform.h"

#include "app/carried_plugins.h"
#include "app/x_display_check.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cctype>
#include <vector>

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The platforms Qt tries in turn, as it reads QT_QPA_PLATFORM: names apart
// by ';', each maybe followed by ':' and its options, in any case.
std::vector<std::string> platformsTried(const std::string &variable)
{
    if (variable.empty())
        return {"xcb"};
    std::vector<std::string> platforms;
    std::size_t start = 0;
    while (start <= variable.size()) {
        const std::size_t end = std::min(variable.find(';', start), variable.size());
        const std::string entry = variable.substr(start, end - start);
        const std::string name = lowerCase(entry.substr(0, entry.find(':')));
        if (!name.empty())
            platforms.push_back(name);
        start = end + 1;
    }
    return platforms;
}

std::string environmentVariable(const char *name)
{
    return qgetenv(name).toStdString();
}

// What the installer needs, said last in every case but a refusal, which
// needs the desktop's own user instead.
std::string whatIsNeeded(bool waylandSession)
{
    if (waylandSession)
        return "On a Wayland desktop it needs XWayland, the desktop's X server for X11 programs: turn it on, "
               "or install it (Debian's package xwayland).";
    return "It needs an X11 desktop session, or XWayland on a Wayland desktop.";
}

std::string body(const NoDisplay &noDisplay)
{
    const std::string &name = noDisplay.name;
    const std::string needed = whatIsNeeded(noDisplay.waylandSession);
    switch (noDisplay.cause) {
    case NoDisplay::Cause::XDisplayNotSet:
        if (noDisplay.waylandSession)
            return "This Wayland session has no X display (DISPLAY is not set), so XWayland is not running. "
                   + needed;
        return "There is no X display to open: DISPLAY is not set. " + needed;
    case NoDisplay::Cause::XDisplayNotAName:
        return "DISPLAY is \"" + name + "\", which names no X display (such as :0). " + needed;
    case NoDisplay::Cause::NoXServer:
        return "The X display " + name + " cannot be opened: no X server answers there. " + needed;
    case NoDisplay::Cause::XServerRefused:
        return "The X display " + name + " cannot be opened: its X server refused the connection (\""
               + noDisplay.reason
               + "\"). The X server lets in only programs that hold the desktop user's X authority: start the "
                 "installer as that user, not through sudo or su, or give it that user's authority file "
                 "(XAUTHORITY).";
    case NoDisplay::Cause::NoSuchScreen:
        return "The X display " + name + " cannot be opened: its X server has no screen of that number. "
               + needed;
    case NoDisplay::Cause::PlatformNotCarried:
        if (name.empty())
            return "QT_QPA_PLATFORM names no platform to show windows on. Unset it, or set it to xcb. " + needed;
        return "QT_QPA_PLATFORM names the platform \"" + name
               + "\", which this installer does not carry: it carries only X11's (xcb). Unset QT_QPA_PLATFORM, "
                 "or set it to xcb. "
               + needed;
    }
    return needed;
}

bool isWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || qgetenv("XDG_SESSION_TYPE").toLower() == "wayland";
}

} // namespace

void preferX11Platform()
{
    // The skinned windows centre themselves and stack as designed only where
    // a program may place its own windows, which X11 allows and Wayland does
    // not. A platform the user names is honoured.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

std::optional<NoDisplay> findNoDisplay(const DisplaySurroundings &surroundings, const XDisplayCheck &openXDisplay)
{
    // Qt goes on to the next platform where one cannot start; where none
    // can, it aborts. X11 is what the windows need, so its trouble is the one
    // told, else the first platform the release does not carry.
    std::optional<NoDisplay> noX;
    std::optional<NoDisplay> notCarried;
    for (const std::string &platform : platformsTried(surroundings.platform)) {
        if (platform == "xcb") {
            noX = openXDisplay(surroundings.display);
            if (!noX)
                return std::nullopt;
        } else if (!surroundings.fromRelease) {
            return std::nullopt;
        } else if (!notCarried) {
            notCarried = NoDisplay{NoDisplay::Cause::PlatformNotCarried, platform, {}, false};
        }
    }
    // A list of nothing but separators makes Qt try no platform at all.
    NoDisplay found = noX ? *noX
        : notCarried      ? *notCarried
                          : NoDisplay{NoDisplay::Cause::PlatformNotCarried, {}, {}, false};
    found.waylandSession = surroundings.waylandSession;
    return found;
}

std::optional<NoDisplay> findNoDisplay()
{
    const DisplaySurroundings surroundings{environmentVariable("QT_QPA_PLATFORM"), environmentVariable("DISPLAY"),
                                           isWaylandSession(), runsFromRelease()};
    return findNoDisplay(surroundings, checkXDisplay);
}

NoDisplayWords wordsFor(const NoDisplay &noDisplay)
{
    return {"The installer cannot show its windows", body(noDisplay)};
}
