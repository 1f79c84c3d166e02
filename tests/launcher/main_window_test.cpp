/*
 * Checks the main window's four links by playing pointer scripts over named spots and reading each
 * link's font colour as one letter, always in the order Quit, Install, information file,
 * description file. Other cases check that Install opens the folder chooser once and disables the
 * main window until it is cancelled, that Quit opens the credits window while the main window
 * ignores further clicks, and that the links are painted over the picture, not over a background
 * of their own.
 */
#include "destination/folder_chooser.h"
#include "launcher/credits_window.h"
#include "launcher/main_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/window_test.h"

#include <QTest>

namespace {

// Any colour outside these four becomes '?', so an unexpected colour makes the compared string
// differ instead of matching by chance.
QChar colourLetter(TColor colour)
{
    switch (colour) {
    case clBlack: return 'k';
    case clWhite: return 'w';
    case clRed: return 'r';
    case clGray: return 'g';
    default: return '?';
    }
}

} // namespace

// The main window's links: white under the pointer, red when pressed, black
// when the pointer is over the picture; a left press captures the mouse.
class MainWindowTest : public WindowTest {
    Q_OBJECT

    static QPoint at(const QString &place)
    {
        if (place == "install") return centreOf(Form1->Label4);
        if (place == "nfo") return centreOf(Form1->Label5);
        // One pixel in from the link's top-left corner: inside the label's rectangle but clear of
        // its text. Both the hover case and the drawing case use this spot.
        if (place == "nfoBlank") return {Form1->Label5->Left() + 1, Form1->Label5->Top() + 1};
        if (place == "diz") return centreOf(Form1->Label6);
        if (place == "quit") return centreOf(Form1->Label3);
        if (place == "picture") return {200, 100};
        if (place == "picture2") return {210, 110};
        if (place == "hiddenLabel") return {20, 30}; // where Label7 lies, hidden
        if (place == "title") return centreOf(Form1->Label1);
        // The window's left edge at x = 0, which no link covers.
        if (place == "leftColumn") return {0, 100};
        // Any other name, such as "outside", falls to a point past the window.
        return {700, 500};
    }

    static void steps(const QString &script)
    {
        play(Form1, script, at);
    }

    // Quit, Install, information file, description file.
    static QString linkColours()
    {
        QString letters;
        for (const TLabel *link : {Form1->Label3, Form1->Label4, Form1->Label5, Form1->Label6})
            letters += colourLetter(link->FontColor());
        return letters;
    }

private slots:
    void init()
    {
        WindowTest::init();
        writeSettings({.title = "Neon Drift", .subtitle = "(c) Demo"});
        startAtMainWindow();
        // Qt drops a move to where the pointer already is: start each case
        // from a spot no script uses.
        moveTo(Form1, {300, 60});
    }

    void linksChangeColourWithThePointer_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("colours"); // Quit, Install, info, description
        QTest::newRow("all at rest") << "" << "kkkk";
        QTest::newRow("hover") << "move:install" << "kwkk";
        QTest::newRow("over the picture") << "move:install move:picture" << "kkkk";
        QTest::newRow("straight off the window") << "move:install move:outside" << "kwkk";
        QTest::newRow("across the picture to another")
            << "move:install move:picture move:diz" << "kkkw";
        QTest::newRow("onto a title line") << "move:diz move:title" << "kkkw";
        QTest::newRow("onto the uncovered left column") << "move:quit move:leftColumn" << "wkkk";
        QTest::newRow("hidden labels let the picture have it") << "move:quit move:hiddenLabel" << "kkkk";
        // The whole rectangle of the link acts as the link, not only the pixels of its text.
        QTest::newRow("blank part of a fixed link") << "move:nfoBlank" << "kkwk";
        QTest::newRow("press") << "move:nfo press:nfo" << "kkrk";
        QTest::newRow("captured move turns it back")
            << "move:nfo press:nfo move:picture" << "kkwk";
        // A left press captures the mouse, so the move onto the picture goes to the link, which
        // turns white. The release away from the link runs nothing and keeps it white.
        QTest::newRow("release outside runs nothing, stays white")
            << "move:nfo press:nfo move:picture release:picture" << "kkwk";
        // picture2 is a second spot on the picture, because a move to where the pointer already is
        // would be dropped and the colour would not change.
        QTest::newRow("then the picture turns it black")
            << "move:nfo press:nfo move:picture release:picture move:picture2" << "kkkk";
        // A right press turns the link red but captures nothing, so the next move goes to whatever
        // lies under the pointer, here the picture, which turns it black.
        QTest::newRow("right press turns red, captures nothing")
            << "move:diz rpress:diz" << "kkkr";
        QTest::newRow("right press then the picture") << "move:diz rpress:diz move:picture" << "kkkk";
        QTest::newRow("middle press") << "move:quit mpress:quit" << "rkkk";
    }

    void linksChangeColourWithThePointer()
    {
        QFETCH(QString, script);
        QFETCH(QString, colours);
        steps(script);
        QCOMPARE(linkColours(), colours);
        // None of the scripts completes a click on a link, so the main window stays enabled, the
        // chooser stays hidden and no message box is shown.
        QVERIFY(Form1->Enabled());
        QVERIFY(!Form2->Visible());
        QCOMPARE(windows->boxes.shown, ShownBoxes{});
    }

    void installOpensTheChooserOnce_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("colours");
        QTest::newRow("click") << "move:install click:install" << "krkk";
        QTest::newRow("double-click") << "move:install dclick:install" << "krkk";
    }

    void installOpensTheChooserOnce()
    {
        QFETCH(QString, script);
        QFETCH(QString, colours);
        steps(script);
        QVERIFY(Form2->Visible());
        QVERIFY(!Form1->Enabled());
        QCOMPARE(linkColours(), colours);

        steps("move:picture move:quit click:quit"); // a disabled main window takes nothing
        QCOMPARE(linkColours(), colours);
        QVERIFY(!Form6->Visible());

        showAndWait(Form2);
        click(Form2->Label2); // "cancel"
        QVERIFY(Form1->Enabled());
        QVERIFY(!Form2->Visible());
        QCOMPARE(linkColours(), colours); // until the pointer first moves over it
        steps("move:picture");
        QCOMPARE(linkColours(), QString("kkkk"));
    }

    void quitLeadsToTheCredits()
    {
        steps("move:quit click:quit");
        QVERIFY(!Form1->Enabled());
        QVERIFY(Form6->Visible());
        QCOMPARE(linkColours(), QString("rkkk"));
        // While the credits show, the disabled main window takes no click: Install opens no
        // chooser and the program keeps running.
        steps("move:picture move:install click:install");
        QVERIFY(!Form2->Visible());
        QVERIFY(!Application->Terminated());
    }

    void linksAreDrawnOverThePicture()
    {
        const QImage window = grab(Form1);
        const QImage &picture = Form1->Image1->Picture();
        QVERIFY(!picture.isNull());
        // A blank corner of a link shows the picture, not a background.
        const QPoint blank = at("nfoBlank");
        // The picture is expected at offset (1, 1) in the window, so window point p shows picture
        // pixel p - (1, 1). Converting the picture to RGB32 makes both pixel values the same
        // format before they are compared.
        QCOMPARE(window.pixel(blank), picture.convertToFormat(QImage::Format_RGB32).pixel(blank - QPoint(1, 1)));
    }
};

REGISTER_TEST(MainWindowTest)
#include "main_window_test.moc"
