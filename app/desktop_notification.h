#pragma once

#include <string>

// Shows a notification on the desktop in the program's name, through the
// session bus where there is one: the bus DBUS_SESSION_BUS_ADDRESS names,
// else the one at $XDG_RUNTIME_DIR/bus. Waits a moment at most for the
// notification server's answer; true when it took the notification.
bool notifyDesktop(const std::string &summary, const std::string &body);
