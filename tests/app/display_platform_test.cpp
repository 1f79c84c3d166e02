/*
 * Tests the display-platform helpers with environment variables set per row. It covers three
 * things: how preferX11Platform rewrites QT_QPA_PLATFORM, what findNoDisplay decides when given a
 * stub X opener that records whether it was called, and the text wordsFor produces, checked by
 * substrings that must be present or absent. init saves QT_QPA_PLATFORM, DISPLAY and
 * WAYLAND_DISPLAY, and cleanup restores them, so one row's settings do not carry into the next.
 * Surroundings and Finding are the rows' input and expected output for findNoDisplay, and the
 * named constants make those rows read as words.
 */
#include "app/display_platform.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <optional>
#include <string>
#include <vector>

namespace {

using Cause = NoDisplay::Cause;

// A row of surroundings and what opening their X display gives; nothing
// for a display that opens.
struct Surroundings {
    // The QT_QPA_PLATFORM value handed to findNoDisplay. It may hold several names separated by
    // ';', options after ':' and any letter case.
    const char *platform;
    // The DISPLAY value; in these rows an empty one is taken as not set.
    const char *display;
    // Passed to findNoDisplay and expected back unchanged in the found NoDisplay.
    bool waylandSession;
    // True for a run from a release, which carries only X11's platform. From the build tree, other
    // platforms count as found.
    bool fromRelease;
    std::optional<Cause> xOpening;
};

// What is found: nothing where Qt will find a platform, else the cause and
// the display or platform named; and whether the X display was opened.
struct Finding {
    std::optional<Cause> cause;
    // Compared only when a cause is expected: the display for the X causes, and the platform for
    // PlatformNotCarried.
    std::string name;
    // Whether the stub must have been called. It is false where a named platform is decided
    // without X, as for wayland from a release.
    bool xOpened;
};

// These constants give readable names to the rows' bools: Release and BuildTree for fromRelease,
// Wayland and NoWayland for waylandSession.
constexpr bool Release = true;
constexpr bool BuildTree = false;
constexpr bool Wayland = true;
constexpr bool NoWayland = false;
// An empty optional, so the stub reports the display as opening.
const std::optional<Cause> Opens;
// Starts means no cause and X was tried; StartsUnopened means no cause without trying X, as for a
// non-X platform from the build tree.
const Finding Starts{std::nullopt, {}, true};
const Finding StartsUnopened{std::nullopt, {}, false};

// The words' pieces that name what is wrong and what is needed.
using Pieces = std::vector<std::string>;

// Sets or, for a null value, removes an environment variable.
void setVariable(const char *name, const QByteArray &value)
{
    // A null QByteArray removes the variable, while an empty but non-null one sets it to empty.
    // The "set but empty" row relies on this difference.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

} // namespace

// Registers the row types with Qt's meta-type system so that QTest data columns can hold them.
Q_DECLARE_METATYPE(Surroundings)
Q_DECLARE_METATYPE(Finding)
Q_DECLARE_METATYPE(NoDisplay)
Q_DECLARE_METATYPE(Pieces)

// X11 comes first where the user names no platform; what the user names
// stays. Before Qt starts, whether it will find a platform, and what the user
// is told where it will not.
class DisplayPlatformTest : public QObject {
    Q_OBJECT

    QByteArray savedPlatform;
    QByteArray savedDisplay;
    QByteArray savedWayland;

private slots:
    // Runs before each data row of each test function, saving the three variables the rows
    // overwrite.
    void init()
    {
        savedPlatform = qgetenv("QT_QPA_PLATFORM");
        savedDisplay = qgetenv("DISPLAY");
        savedWayland = qgetenv("WAYLAND_DISPLAY");
    }

    void cleanup()
    {
        // qgetenv gives an empty array both for an unset variable and for one set to empty, so
        // either case is restored as unset.
        setVariable("QT_QPA_PLATFORM", savedPlatform.isEmpty() ? QByteArray() : savedPlatform);
        setVariable("DISPLAY", savedDisplay.isEmpty() ? QByteArray() : savedDisplay);
        setVariable("WAYLAND_DISPLAY", savedWayland.isEmpty() ? QByteArray() : savedWayland);
    }

    void x11IsPreferredUnlessNamed_data()
    {
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("chosen");
        // none is a null QByteArray, so setVariable removes the variable; QByteArray("") sets it
        // to empty instead.
        const QByteArray none;
        QTest::newRow("X11 desktop") << none << QByteArray(":0") << none << QByteArray("xcb");
        QTest::newRow("Wayland desktop with XWayland") << none << QByteArray(":1") << QByteArray("wayland-0")
                                                       << QByteArray("xcb");
        // An empty QT_QPA_PLATFORM counts as naming no platform, so xcb is chosen just as when the
        // variable is unset.
        QTest::newRow("set but empty") << QByteArray("") << QByteArray(":0") << none << QByteArray("xcb");
        QTest::newRow("user names wayland") << QByteArray("wayland") << QByteArray(":1") << QByteArray("wayland-0")
                                            << QByteArray("wayland");
        QTest::newRow("user names offscreen") << QByteArray("offscreen") << QByteArray(":0") << none
                                              << QByteArray("offscreen");
        // With no DISPLAY, X11 is not forced and the variable is left unset.
        QTest::newRow("Wayland without XWayland") << none << none << QByteArray("wayland-0") << none;
    }

    void x11IsPreferredUnlessNamed()
    {
        QFETCH(QByteArray, platform);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, chosen);
        setVariable("QT_QPA_PLATFORM", platform);
        setVariable("DISPLAY", display);
        setVariable("WAYLAND_DISPLAY", wayland);
        preferX11Platform();
        // An unset variable reads back as an empty array, which compares equal to the null none.
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), chosen);
    }

    // Whether Qt will find a platform, before it is asked to: Qt tries the
    // platforms named in order and aborts where none starts; a release
    // carries only X11's; nothing named means X11.
    void noDisplayIsFoundBeforeQt_data()
    {
        QTest::addColumn<Surroundings>("surroundings");
        QTest::addColumn<Finding>("expected");
        // no means X was tried and failed with this cause and name; notCarried means the named
        // platform is refused without trying X.
        const auto no = [](Cause cause, const char *name) { return Finding{cause, name, true}; };
        const auto notCarried = [](const char *platform) {
            return Finding{Cause::PlatformNotCarried, platform, false};
        };
        QTest::newRow("X11 desktop") << Surroundings{"", ":0", NoWayland, Release, Opens} << Starts;
        QTest::newRow("Wayland desktop with XWayland") << Surroundings{"xcb", ":1", Wayland, Release, Opens} << Starts;
        QTest::newRow("no display at all")
            << Surroundings{"", "", NoWayland, Release, Cause::XDisplayNotSet} << no(Cause::XDisplayNotSet, "");
        QTest::newRow("Wayland without XWayland")
            << Surroundings{"", "", Wayland, Release, Cause::XDisplayNotSet} << no(Cause::XDisplayNotSet, "");
        QTest::newRow("from the build tree too")
            << Surroundings{"", "", Wayland, BuildTree, Cause::XDisplayNotSet} << no(Cause::XDisplayNotSet, "");
        QTest::newRow("dead display") << Surroundings{"", ":9", NoWayland, Release, Cause::NoXServer}
                                      << no(Cause::NoXServer, ":9");
        QTest::newRow("sudo without the X authority")
            << Surroundings{"xcb", ":0", NoWayland, Release, Cause::XServerRefused} << no(Cause::XServerRefused, ":0");
        // Platform names match in any letter case and options after ':' are dropped, so XCB:nograb
        // counts as xcb: X is opened and its cause is reported with the display.
        QTest::newRow("xcb named in capitals, with options")
            << Surroundings{"XCB:nograb", ":7.2", NoWayland, Release, Cause::NoSuchScreen}
            << no(Cause::NoSuchScreen, ":7.2");
        QTest::newRow("wayland from a release")
            << Surroundings{"wayland", ":0", Wayland, Release, Opens} << notCarried("wayland");
        QTest::newRow("offscreen from a release")
            << Surroundings{"offscreen", "", NoWayland, Release, Cause::XDisplayNotSet} << notCarried("offscreen");
        // From the build tree, a non-X platform is taken as found without opening X, whatever
        // xOpening says.
        QTest::newRow("wayland from the build tree")
            << Surroundings{"wayland", "", Wayland, BuildTree, Cause::XDisplayNotSet} << StartsUnopened;
        QTest::newRow("offscreen from the build tree")
            << Surroundings{"offscreen", "", NoWayland, BuildTree, Cause::XDisplayNotSet} << StartsUnopened;
        // From a release, wayland is skipped and xcb is tried; its display opens, so the program
        // starts.
        QTest::newRow("release falls back to X11")
            << Surroundings{"wayland;xcb", ":0", Wayland, Release, Opens} << Starts;
        // With xcb in the list, a release reports X's own cause, here the unset DISPLAY, rather
        // than wayland being not carried.
        QTest::newRow("release falls back to no X11")
            << Surroundings{"wayland;xcb", "", Wayland, Release, Cause::XDisplayNotSet}
            << no(Cause::XDisplayNotSet, "");
        QTest::newRow("release tells X11 first whatever the order")
            << Surroundings{"xcb;wayland", ":9", NoWayland, Release, Cause::NoXServer} << no(Cause::NoXServer, ":9");
        // From the build tree, a dead X display falls through to offscreen, so nothing is reported
        // even though X was tried.
        QTest::newRow("build tree falls back from X11")
            << Surroundings{"xcb;offscreen", ":9", NoWayland, BuildTree, Cause::NoXServer} << Starts;
        // With no xcb in the list, the first name a release lacks is reported, and the empty name
        // between the separators is passed over.
        QTest::newRow("first not carried is told")
            << Surroundings{"wayland-egl;;eglfs", ":0", Wayland, Release, Opens} << notCarried("wayland-egl");
        // A value made only of separators names no platform: it is reported with an empty name,
        // without trying X, even from the build tree.
        QTest::newRow("only separators")
            << Surroundings{";", ":0", NoWayland, BuildTree, Opens} << notCarried("");
    }

    void noDisplayIsFoundBeforeQt()
    {
        QFETCH(Surroundings, surroundings);
        QFETCH(Finding, expected);
        bool xOpened = false;
        // The stub X opener records the call and, where the row gives a cause, returns it with the
        // display it was passed, so the found name shows which display findNoDisplay tried.
        const auto openXDisplay = [&](const std::string &display) -> std::optional<NoDisplay> {
            xOpened = true;
            if (!surroundings.xOpening)
                return std::nullopt;
            return NoDisplay{*surroundings.xOpening, display, "the server's reason", false};
        };
        const std::optional<NoDisplay> found =
            findNoDisplay({surroundings.platform, surroundings.display, surroundings.waylandSession,
                           surroundings.fromRelease},
                          openXDisplay);
        QCOMPARE(xOpened, expected.xOpened);
        QCOMPARE(found.has_value(), expected.cause.has_value());
        if (!found)
            return;
        QCOMPARE(int(found->cause), int(*expected.cause));
        QCOMPARE(found->name, expected.name);
        // The stub always returns waylandSession false, so a match here shows that findNoDisplay
        // fills it in from the surroundings itself.
        QCOMPARE(found->waylandSession, surroundings.waylandSession);
    }

    // The words name the display or platform, the server's reason, and what
    // the installer needs: XWayland where the session is Wayland's.
    void wordsNameWhatIsNeeded_data()
    {
        QTest::addColumn<NoDisplay>("noDisplay");
        QTest::addColumn<Pieces>("pieces");
        QTest::addColumn<Pieces>("absent");
        // The absent column lists pieces that must not appear, e.g. no "xwayland" hint where the
        // session is not Wayland's.
        QTest::newRow("no display") << NoDisplay{Cause::XDisplayNotSet, "", "", false}
                                    << Pieces{"DISPLAY is not set", "X11 desktop session"} << Pieces{"xwayland"};
        QTest::newRow("Wayland without XWayland")
            << NoDisplay{Cause::XDisplayNotSet, "", "", true}
            << Pieces{"Wayland session", "DISPLAY is not set", "XWayland", "xwayland"} << Pieces{};
        QTest::newRow("not a display name") << NoDisplay{Cause::XDisplayNotAName, "tv", "", false}
                                            << Pieces{"DISPLAY is \"tv\"", "X11 desktop session"} << Pieces{};
        QTest::newRow("dead display") << NoDisplay{Cause::NoXServer, ":9", "", true}
                                      << Pieces{"display :9", "no X server", "XWayland"} << Pieces{};
        // A refusal quotes the server's reason in double quotes and points the user at sudo and
        // XAUTHORITY.
        QTest::newRow("refused") << NoDisplay{Cause::XServerRefused, ":0", "Invalid MIT-MAGIC-COOKIE-1 key", false}
                                 << Pieces{"display :0", "refused", "\"Invalid MIT-MAGIC-COOKIE-1 key\"", "sudo",
                                           "XAUTHORITY"}
                                 << Pieces{};
        QTest::newRow("no such screen") << NoDisplay{Cause::NoSuchScreen, ":0.3", "", false}
                                        << Pieces{"display :0.3", "no screen"} << Pieces{};
        QTest::newRow("platform not carried")
            << NoDisplay{Cause::PlatformNotCarried, "wayland", "", true}
            << Pieces{"QT_QPA_PLATFORM", "\"wayland\"", "does not carry", "xcb", "XWayland"} << Pieces{};
        // An empty platform name is worded as naming no platform, with no empty quotes in the
        // body.
        QTest::newRow("no platform named") << NoDisplay{Cause::PlatformNotCarried, "", "", false}
                                           << Pieces{"QT_QPA_PLATFORM names no platform", "xcb"}
                                           << Pieces{"\"\""};
    }

    void wordsNameWhatIsNeeded()
    {
        QFETCH(NoDisplay, noDisplay);
        QFETCH(Pieces, pieces);
        QFETCH(Pieces, absent);
        const NoDisplayWords words = wordsFor(noDisplay);
        // Every case must produce a summary; only the body is searched for the pieces.
        QVERIFY(!words.summary.empty());
        for (const std::string &piece : pieces)
            QVERIFY2(words.body.find(piece) != std::string::npos, (piece + " not in: " + words.body).c_str());
        for (const std::string &piece : absent)
            QVERIFY2(words.body.find(piece) == std::string::npos, (piece + " in: " + words.body).c_str());
    }
};

REGISTER_TEST(DisplayPlatformTest)
#include "display_platform_test.moc"
