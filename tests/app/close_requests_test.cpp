/*
 * Drives the installer's windows by clicking their links until one form is shown, then sends that
 * form a window-manager close. It then checks which forms stay shown, whether form 1 is enabled,
 * and that the application has not terminated. Each data row gives the links clicked in order, the
 * number of the form closed, the forms expected to be visible afterwards and form 1's expected
 * enabled state. The failed-run row also reopens the progress form and checks that its extract
 * link stays disabled.
 */
#include "destination/folder_chooser.h"
#include "destination/new_folder_dialog.h"
#include "launcher/credits_window.h"
#include "launcher/main_window.h"
#include "launcher/text_viewer.h"
#include "progress/progress_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/window_test.h"

#include <QTest>
#include <QWidget>

// A close request from the window manager (close button, Alt+F4, a task bar)
// never leaves the program without an enabled window to go on from: each
// window takes it as its own way back.
class CloseRequestsTest : public WindowTest {
    Q_OBJECT

    static TForm *formNumber(int n)
    {
        // n runs from 1 to 6, as the rows and visibleForms give it; form n is forms[n - 1].
        TForm *forms[] = {Form1, Form2, Form3, Form4, Form5, Form6};
        return forms[n - 1];
    }

    // Maps the names used in the rows' click lists to the label on a form that serves as that
    // link; a name not listed stops the run through qFatal.
    static TControl *link(const QString &name)
    {
        if (name == "Install")
            return Form1->Label4;
        if (name == "Quit")
            return Form1->Label3;
        if (name == "information")
            return Form1->Label5;
        if (name == "makedir")
            return Form2->Label3;
        if (name == "ok")
            return Form2->Label1;
        if (name == "extract")
            return Form4->Label2;
        qFatal("no link %s", qPrintable(name));
    }

    // Lists the numbers of the visible forms in ascending order. The comparison with shownAfter is
    // therefore exact, e.g. {1, 2} when forms 1 and 2 are shown.
    static QList<int> visibleForms()
    {
        QList<int> shown;
        for (int n = 1; n <= 6; ++n)
            if (formNumber(n)->Visible())
                shown << n;
        return shown;
    }

private slots:
    void eachWindowStepsBack_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("closed");
        QTest::addColumn<QList<int>>("shownAfter");
        QTest::addColumn<bool>("mainEnabledAfter");
        // Example: the "new folder" row clicks Install then makedir, closes form 3, and expects
        // forms 1 and 2 to stay shown with form 1 left disabled.
        QTest::newRow("chooser: as cancel") << QStringList{"Install"} << 2 << QList<int>{1} << true;
        QTest::newRow("new folder: as cancel")
            << QStringList{"Install", "makedir"} << 3 << QList<int>{1, 2} << false;
        QTest::newRow("credits: back to the main window") << QStringList{"Quit"} << 6 << QList<int>{1} << true;
        QTest::newRow("progress before the run")
            << QStringList{"Install", "ok"} << 4 << QList<int>{1} << true;
        QTest::newRow("progress after a failed run")
            << QStringList{"Install", "ok", "extract"} << 4 << QList<int>{1} << true;
        QTest::newRow("viewer") << QStringList{"information"} << 5 << QList<int>{1} << true;
    }

    void eachWindowStepsBack()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, closed);
        QFETCH(QList<int>, shownAfter);
        QFETCH(bool, mainEnabledAfter);
        // The archive is missing: a run fails at its open.
        writeSettings({.archive = "missing.rar"});
        // Every row gets the same info.nfo in the release, including the viewer row that clicks
        // the information link.
        release->write("info.nfo", "INFO\r\n");
        startAtMainWindow();
        for (const QString &name : clicks)
            click(link(name));
        // The clicks must have left the target form shown; otherwise the close below would test
        // nothing.
        QVERIFY(formNumber(closed)->Visible());

        // QWidget::close returns false when the close event is ignored, so each form takes the
        // request as its own step back instead of simply being closed.
        QVERIFY(!formNumber(closed)->Handle()->close());
        QCOMPARE(visibleForms(), shownAfter);
        QCOMPARE(Form1->Enabled(), mainEnabledAfter);
        // No row's close request may end the application, not even from the credits form.
        QVERIFY(!Application->Terminated());
        if (clicks.contains("extract")) {
            // The run happens once: "extract" stays disabled for good.
            QVERIFY(!Form4->Label2->Enabled());
            // Going through Install and ok again reopens form 4; the second visit must still find
            // the extract label disabled.
            click(Form1->Label4);
            click(Form2->Label1);
            QVERIFY(Form4->Visible());
            QVERIFY(!Form4->Label2->Enabled());
        }
    }
};

REGISTER_TEST(CloseRequestsTest)
#include "close_requests_test.moc"
