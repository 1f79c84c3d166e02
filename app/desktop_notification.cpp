#include "app/desktop_notification.h"

#include "app/startup.h"

#include <QString>
#include <cctype>
#include <chrono>
#include <cstring>
#include <dbus/dbus.h>
#include <sys/stat.h>

// Through libdbus itself, the library Qt's D-Bus module runs on: Qt's module
// answers from a thread of its own, which at the program's exit, after a
// call no server took, could still be handing on the answer after Qt's type
// registry had gone, and printed "Trying to construct an instance of an
// invalid type" in about one such exit of four. Here the call and its wait
// are the program's own, and nothing is left running.

namespace {

// A notification server answers at once; one that has hung must not keep
// the program from ending. Shared by the bus's greeting and the call.
constexpr std::chrono::milliseconds AnswerWait{1500};

// A value in a D-Bus address: bytes other than these are escaped as %XX.
std::string addressValue(const std::string &bytes)
{
    static const char hexDigits[] = "0123456789abcdef";
    std::string value;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (std::isalnum(c) || std::strchr("-_/.\\*", byte))
            value += byte;
        else
            value += {'%', hexDigits[c >> 4], hexDigits[c & 0xf]};
    }
    return value;
}

bool isSocket(const std::string &path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// The session bus as libdbus finds it, short of its last resort: asking the
// X display to start a bus, where there is no display to ask.
std::string sessionBusAddress()
{
    const std::string named = qgetenv("DBUS_SESSION_BUS_ADDRESS").toStdString();
    if (!named.empty())
        return named;
    const std::string runtime = qgetenv("XDG_RUNTIME_DIR").toStdString();
    if (runtime.empty() || !isSocket(runtime + "/bus"))
        return {};
    return "unix:path=" + addressValue(runtime + "/bus");
}

// libdbus ends the program on a string that is not UTF-8; the words hold a
// display's and a platform's names and an X server's reason as they came.
std::string validUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8().toStdString();
}

void appendString(DBusMessageIter *arguments, const std::string &text)
{
    const std::string valid = validUtf8(text);
    const char *bytes = valid.c_str();
    dbus_message_iter_append_basic(arguments, DBUS_TYPE_STRING, &bytes);
}

void appendEmptyArray(DBusMessageIter *arguments, const char *elementSignature)
{
    DBusMessageIter array;
    dbus_message_iter_open_container(arguments, DBUS_TYPE_ARRAY, elementSignature, &array);
    dbus_message_iter_close_container(arguments, &array);
}

// org.freedesktop.Notifications.Notify: the application's name, no
// notification to replace, an icon from the desktop's theme, the summary,
// the body, no actions, no hints, the server's own time on screen.
DBusMessage *notifyCall(const std::string &summary, const std::string &body)
{
    DBusMessage *call = dbus_message_new_method_call("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "Notify");
    if (!call)
        return nullptr;
    DBusMessageIter arguments;
    dbus_message_iter_init_append(call, &arguments);
    appendString(&arguments, ProgramTitle);
    const dbus_uint32_t replacesNone = 0;
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_UINT32, &replacesNone);
    appendString(&arguments, "dialog-error");
    appendString(&arguments, summary);
    appendString(&arguments, body);
    appendEmptyArray(&arguments, DBUS_TYPE_STRING_AS_STRING);
    appendEmptyArray(&arguments, "{sv}");
    const dbus_int32_t serversTime = -1;
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_INT32, &serversTime);
    return call;
}

// Sends the call, which it frees, and waits for the answer until the
// deadline; true for a reply that is not an error.
bool answered(DBusConnection *bus, DBusMessage *call, std::chrono::steady_clock::time_point deadline)
{
    if (!call)
        return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *reply = left.count() > 0
        ? dbus_connection_send_with_reply_and_block(bus, call, int(left.count()), &error)
        : nullptr;
    dbus_message_unref(call);
    dbus_error_free(&error);
    if (!reply)
        return false;
    dbus_message_unref(reply);
    return true;
}

} // namespace

bool notifyDesktop(const std::string &summary, const std::string &body)
{
    const std::string address = sessionBusAddress();
    if (address.empty())
        return false;
    DBusError error;
    dbus_error_init(&error);
    DBusConnection *bus = dbus_connection_open_private(address.c_str(), &error);
    dbus_error_free(&error);
    if (!bus)
        return false;
    // The bus takes messages only after the greeting; dbus_bus_register()
    // would wait for its answer 25 s.
    const auto deadline = std::chrono::steady_clock::now() + AnswerWait;
    const bool taken = answered(bus,
                                dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS,
                                                             "Hello"),
                                deadline)
        && answered(bus, notifyCall(summary, body), deadline);
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return taken;
}
