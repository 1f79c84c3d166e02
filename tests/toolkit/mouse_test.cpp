/*
 * Drives mouse input through a ProbeForm and checks the log its handlers write, one scenario per
 * data row. Each test function gets a new form from init(), shown with the pointer resting on bare
 * form and an empty log, plus a message-box seam that records boxes instead of showing them.
 * cleanup() destroys the forms and removes the seam. steps() turns a script of action:place words
 * into pointer events at the points at() names. The scenarios cover which control is hit, capture,
 * clicks, hidden and disabled controls, plates, and exceptions thrown by a handler.
 */
#include "tests/support/fixtures.h"
#include "tests/support/test_registry.h"
#include "tests/toolkit/probe_form.h"

#include <QTest>
#include <QWindow>

// Mouse events go to the topmost visible, enabled graphic control under the
// pointer, over its box or the plate of a picture it stands on; a left press
// captures the mouse; a click is a left release inside after a left press on
// the same control.
class MouseTest : public QObject {
    Q_OBJECT

    ProbeForm *form = nullptr;
    // Records each box the application asks for and answers it without a modal loop, so an
    // exception report cannot block a test.
    MessageBoxSeam boxes;

    // Named points of the probe form.
    QPoint at(const QString &place) const
    {
        // Taking the bounds as left, top, width, height, Label1 spans x 10 to 60 and Label2 x 40
        // to 90, both at y 10 to 30. So x 20 hits only Label1, x 50 hits both, and x 80 hits only
        // Label2.
        if (place == "one") return {20, 20};     // Label1 only
        if (place == "both") return {50, 20};    // Label2 over Label1
        if (place == "two") return {80, 20};     // Label2 only
        // Lies inside Image1's 200 by 100 control, clear of both labels.
        if (place == "picture") return {150, 50};
        if (place == "bare") return {150, 110};  // the form, below the picture
        if (place == "plate") return {20, 60};   // Label1's plate, when it has one
        if (place == "beside") return {95, 60};  // the picture, right of the plate
        if (place == "cut") return {20, 105};    // the plate's part beyond the picture's control
        // Lies beyond the 200 by 120 form.
        return {400, 400};                       // "outside" the window
    }


    // Replays the script against the form, resolving each place word through at().
    void steps(const QString &script)
    {
        play(form, script, [this](const QString &place) { return at(place); });
    }

    // Label1 stands on a plate of the picture that runs from its text down
    // past the bottom of the picture's control, partly under Label2.
    void standLabel1OnAPlate()
    {
        // The plate's rectangle is given in the picture's own coordinates. Subtracting the drawn
        // picture's top-left makes the plate start at form point (10, 20), inside Label1's text,
        // whatever offset the centring gives.
        const TRect drawn = form->Image1->PictureRect();
        StandOnPlate(*form->Label1, *form->Image1, {10 - drawn.Left, 20 - drawn.Top, 80, 90});
    }

private slots:
    void init()
    {
        Application->SetMessageBoxSeam(&boxes);
        // The same test object serves every test function, so a fresh seam is assigned to clear
        // the boxes and answers left by the previous one.
        boxes = MessageBoxSeam();
        Application->CreateForm(form);
        showAndWait(form);
        // Settle the pointer on the bare form so the log starts empty.
        moveTo(form, at("bare"));
        form->log.clear();
    }

    void cleanup()
    {
        // Also resets the main form, so the next init's CreateForm makes a new main form.
        Application->DestroyForms();
        Application->SetMessageBoxSeam(nullptr);
        // The form was owned and deleted by Application, so the pointer must not carry over to the
        // next test.
        form = nullptr;
    }

    void eventsReachTheRightControl_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected");

        // Each row's expected list is the whole log in order. A handler ProbeForm lacks logs
        // nothing, so Image1 only ever adds moves.
        QTest::newRow("hover") << "move:one" << QStringList{"Label1.move"};
        QTest::newRow("later control on top") << "move:both" << QStringList{"Label2.move"};
        QTest::newRow("picture") << "move:picture" << QStringList{"Image1.move"};
        // The window system reports the pointer's arrival before a press.
        QTest::newRow("click") << "move:one press:one release:one"
                               << QStringList{"Label1.move", "Label1.down", "Label1.click"};
        // Label1 holds the capture, so the moves over the picture and outside still reach it, and
        // the release outside gives no click.
        QTest::newRow("capture follows the pointer out")
            << "move:one press:one move:picture move:outside release:outside"
            << QStringList{"Label1.move", "Label1.down", "Label1.move", "Label1.move"};
        QTest::newRow("release over another control is no click")
            << "move:one press:one move:two release:two"
            << QStringList{"Label1.move", "Label1.down", "Label1.move"};
        QTest::newRow("back inside before release clicks")
            << "move:one press:one move:picture move:one release:one"
            << QStringList{"Label1.move", "Label1.down", "Label1.move", "Label1.move", "Label1.click"};
        // The right press still logs Label1.down but takes no capture, so the next move goes to
        // Image1 under the pointer.
        QTest::newRow("right press captures nothing and never clicks")
            << "move:one rpress:one move:picture rrelease:picture"
            << QStringList{"Label1.move", "Label1.down", "Image1.move"};
        QTest::newRow("right release on the control is no click")
            << "move:one rpress:one rrelease:one" << QStringList{"Label1.move", "Label1.down"};
        // The second press of the double click logs down again, but no second click follows.
        QTest::newRow("double-click clicks once")
            << "move:one dclick:one"
            << QStringList{"Label1.move", "Label1.down", "Label1.click", "Label1.down"};
        // Image1 has no down or click handler, so only its moves appear. The second move reaches
        // it through capture while the pointer is over Label1.
        QTest::newRow("the picture captures too")
            << "move:picture press:picture move:one release:one"
            << QStringList{"Image1.move", "Image1.move"};
    }

    void eventsReachTheRightControl()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        steps(script);
        QCOMPARE(form->log, expected);
    }

    void hiddenAndDisabledControlsLetEventsThrough_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::newRow("hidden") << true;
        QTest::newRow("disabled") << false;
    }

    void hiddenAndDisabledControlsLetEventsThrough()
    {
        QFETCH(bool, hide);
        if (hide)
            form->Label2->SetVisible(false);
        else
            form->Label2->SetEnabled(false);
        // With Label2 passed over, (50, 20) falls to Label1 beneath it and (80, 20) falls to the
        // picture. Image1 has no press or click handler, so the press and release log nothing.
        steps("move:both move:two press:two release:two");
        QCOMPARE(form->log, (QStringList{"Label1.move", "Image1.move"}));
    }

    void disabledFormTakesNoInput()
    {
        form->SetEnabled(false);
        // The double click at "two" checks that double clicks are dropped too.
        steps("move:one press:one release:one dclick:two");
        QVERIFY(form->log.isEmpty());
        form->SetEnabled(true);
        // Once re-enabled, the same script logs as usual.
        steps("move:one press:one release:one");
        QCOMPARE(form->log, (QStringList{"Label1.move", "Label1.down", "Label1.click"}));
    }

    void aPlateAnswersForItsControl_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("hover") << "move:plate" << QStringList{"Label1.move"};
        QTest::newRow("click")
            << "move:plate press:plate release:plate" << QStringList{"Label1.move", "Label1.down", "Label1.click"};
        QTest::newRow("right press")
            << "move:plate rpress:plate rrelease:plate" << QStringList{"Label1.move", "Label1.down"};
        // Both the plate and the text count as inside Label1, so pressing on one and releasing on
        // the other still clicks.
        QTest::newRow("pressed on the plate, released on the text")
            << "move:plate press:plate move:one release:one"
            << QStringList{"Label1.move", "Label1.down", "Label1.move", "Label1.click"};
        QTest::newRow("pressed on the text, released on the plate")
            << "move:one press:one move:plate release:plate"
            << QStringList{"Label1.move", "Label1.down", "Label1.move", "Label1.click"};
        QTest::newRow("released beside the plate is no click")
            << "move:plate press:plate move:beside release:beside"
            << QStringList{"Label1.move", "Label1.down", "Label1.move"};
        QTest::newRow("beside the plate is the picture") << "move:beside" << QStringList{"Image1.move"};
        // Label2 lies above part of the plate, so at "two" Label2 takes the events itself.
        QTest::newRow("a control over the plate keeps its place")
            << "move:two press:two release:two" << QStringList{"Label2.move", "Label2.down", "Label2.click"};
        // At y 105 the point is below the picture's 100-pixel-high control. The plate would reach
        // there, yet nothing answers.
        QTest::newRow("no plate where the picture is cut off") << "move:cut press:cut release:cut" << QStringList{};
    }

    void aPlateAnswersForItsControl()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, expected);
        standLabel1OnAPlate();
        steps(script);
        QCOMPARE(form->log, expected);
    }

    void aPlateAnswersOnlyWhereItsControlWould_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("control hidden") << "hide control" << QStringList{"Image1.move"};
        QTest::newRow("control disabled") << "disable control" << QStringList{"Image1.move"};
        // With the picture hidden, its plate goes too, and the hidden picture takes no move, so
        // the log stays empty.
        QTest::newRow("picture hidden: no plate drawn") << "hide picture" << QStringList{};
    }

    void aPlateAnswersOnlyWhereItsControlWould()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        standLabel1OnAPlate();
        if (change == "hide control")
            form->Label1->SetVisible(false);
        else if (change == "disable control")
            form->Label1->SetEnabled(false);
        else
            form->Image1->SetVisible(false);
        steps("move:plate press:plate release:plate");
        QCOMPARE(form->log, expected);
    }

    void anExceptionIsReportedAndTheLoopGoesOn_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expectedText");
        QTest::newRow("plain") << "Installer" << "Boom.";
        QTest::newRow("other title") << "Setup" << "Boom.";
    }

    void anExceptionIsReportedAndTheLoopGoesOn()
    {
        QFETCH(QString, title);
        QFETCH(QString, expectedText);
        const std::string previousTitle = Application->Title;
        // ShowException uses Application->Title as the box caption.
        Application->Title = title.toStdString();
        form->throwOnClick = true;
        steps("press:one release:one");
        // The title is restored before any QCOMPARE, which returns on failure and would otherwise
        // leave it changed for later tests.
        Application->Title = previousTitle;

        // Label1Click throws "Boom". ShowException appends a full stop and reports it with a Stop
        // icon and only an Ok button.
        const ShownMessageBox report{title.toStdString(), expectedText.toStdString(), TMsgIcon::Stop, TMsgButtons::Ok};
        QCOMPARE(boxes.shown, ShownBoxes{report});

        form->throwOnClick = false;
        // A later click on Label2 still reaches its handler, showing that input keeps flowing
        // after the throw.
        steps("press:two release:two");
        QCOMPARE(form->log.last(), QString("Label2.click"));
    }

    void aFullStopIsAddedEvenAfterOne()
    {
        // ShowException appends "." to what() unconditionally, so "Done." becomes "Done..".
        Application->ShowException(std::runtime_error("Done."));
        QCOMPARE(QString::fromStdString(boxes.shown.at(0).text), QString("Done.."));
    }
};

REGISTER_TEST(MouseTest)
#include "mouse_test.moc"
