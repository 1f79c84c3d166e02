#include "app/desktop_notification.h"

#include "app/startup.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <cctype>
#include <cstring>
#include <sys/stat.h>

namespace {

// A notification server answers at once; one that has hung must not keep
// the program from ending.
constexpr int AnswerWaitMilliseconds = 1500;

const QString BusConnectionName = QStringLiteral("notification");

// A value in a D-Bus address: bytes other than these are escaped as %XX.
QString addressValue(const QByteArray &bytes)
{
    static const char plain[] = "-_/.\\*";
    QString value;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (std::isalnum(c) || std::strchr(plain, byte))
            value += QLatin1Char(byte);
        else
            value += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0'));
    }
    return value;
}

bool isSocket(const QByteArray &path)
{
    struct stat status;
    return ::stat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// The session bus as libdbus finds it, short of its last resort: asking the
// X display to start a bus, where there is no display to ask.
QString sessionBusAddress()
{
    const QString named = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!named.isEmpty())
        return named;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return {};
    const QByteArray bus = qgetenv("XDG_RUNTIME_DIR") + "/bus";
    return isSocket(bus) ? QStringLiteral("unix:path=") + addressValue(bus) : QString();
}

// org.freedesktop.Notifications.Notify: the application's name, no
// notification to replace, an icon from the desktop's theme, the summary,
// the body, no actions, no hints, the server's own time on screen.
QDBusMessage notifyCall(const std::string &summary, const std::string &body)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QString::fromUtf8(ProgramTitle) << 0u << QStringLiteral("dialog-error") << QString::fromStdString(summary)
         << QString::fromStdString(body) << QStringList() << QVariantMap() << -1;
    return call;
}

} // namespace

bool notifyDesktop(const std::string &summary, const std::string &body)
{
    const QString address = sessionBusAddress();
    if (address.isEmpty())
        return false;
    // Qt's D-Bus connections are run by a thread of Qt's own that expects
    // the application object.
    int argc = 1;
    char programName[] = "installer";
    char *argv[] = {programName, nullptr};
    const QCoreApplication application(argc, argv);
    bool taken = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, BusConnectionName);
        if (bus.isConnected())
            taken = bus.call(notifyCall(summary, body), QDBus::Block, AnswerWaitMilliseconds).type()
                == QDBusMessage::ReplyMessage;
    }
    QDBusConnection::disconnectFromBus(BusConnectionName);
    return taken;
}
