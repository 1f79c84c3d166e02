/*
 * Checks the six windows as built: each one's client size, border style and centring on the
 * primary screen; a start in a removed working folder, which shows one error box and still brings
 * up the main window when run; and the run itself, which shows only the main window and ends when
 * it closes. Each test builds the windows with createWindows(), in most cases after
 * writeSettings(). The run tests queue a lambda that executes inside the loop Application->Run()
 * starts, records what is visible and closes Form1 so that Run returns.
 */
#include "destination/folder_chooser.h"
#include "destination/new_folder_dialog.h"
#include "launcher/credits_window.h"
#include "launcher/main_window.h"
#include "launcher/text_viewer.h"
#include "progress/progress_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/window_test.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <unistd.h>

class WindowSetTest : public WindowTest {
    Q_OBJECT

    static TForm *formNumber(int n)
    {
        TForm *forms[] = {Form1, Form2, Form3, Form4, Form5, Form6};
        // n counts from 1, as in Form1 to Form6; any n outside 1 to 6 reads past the array.
        return forms[n - 1];
    }

private slots:
    void sixWindowsOfTheirSizesAndBorders_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<bool>("skinned");
        QTest::newRow("main") << 1 << QSize(453, 272) << true;
        QTest::newRow("folder chooser") << 2 << QSize(302, 352) << true;
        QTest::newRow("new folder") << 3 << QSize(252, 122) << true;
        QTest::newRow("progress") << 4 << QSize(252, 122) << true;
        QTest::newRow("viewer") << 5 << QSize(652, 330) << false;
        QTest::newRow("credits") << 6 << QSize(252, 122) << true;
    }

    void sixWindowsOfTheirSizesAndBorders()
    {
        QFETCH(int, number);
        QFETCH(QSize, client);
        QFETCH(bool, skinned);
        writeSettings();
        createWindows();

        TForm *form = formNumber(number);
        QCOMPARE(Application->MainForm(), static_cast<TForm *>(Form1));
        for (int n = 1; n <= 6; ++n)
            QVERIFY(!formNumber(n)->Visible());
        QVERIFY(form->BorderStyle() == (skinned ? bsNone : bsToolWindow));
        QCOMPARE(form->Handle()->size(), client);

        showAndWait(form);
        // Centred as the user sees it: by the frame where the window has one.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QSize frame = form->Handle()->frameGeometry().size();
        // The test expects the frame to equal the client size just when the window is skinned: a
        // bsNone window has no frame of its own, while the tool-window viewer's frame is larger.
        QCOMPARE(frame == client, skinned);
        // Integer halving, for example a 453x272 frame on a 1920x1080 screen: ((1920-453)/2,
        // (1080-272)/2) = (733, 404).
        QCOMPARE(form->Handle()->pos(),
                 QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2));
    }

    // Started in a folder that was removed after the shell entered it: the
    // main window's hidden folder list cannot read its folder while the
    // window is built. That is reported like a failure of its creation
    // handler, and start-up goes on as without a settings file.
    void aRemovedStartupFolderIsReportedAndStartupGoesOn()
    {
        release->makeFolder("gone");
        // Enter first, then remove, so the process's working folder no longer exists while the
        // windows are built.
        QCOMPARE(::chdir(release->file("gone").c_str()), 0);
        QCOMPARE(::rmdir(release->file("gone").c_str()), 0);
        createWindows();

        // Exactly one box is expected, and nothing is shown yet.
        QCOMPARE(windows->boxes.shown, ShownBoxes{errorReport("File not found.")});
        QVERIFY(!Form1->Visible());
        // These are the captions as designed, untouched by any settings.
        QCOMPARE(Form1->Label1->Caption(), std::string("TITLEMAIN"));
        QCOMPARE(Form1->Label8->Caption(), std::string("Label8"));
        QCOMPARE(Form1->Label9->Caption(), std::string("Label9"));
        QCOMPARE(Form3->Edit1->Text(), std::string("Label7"));

        bool mainWindowShown = false;
        // Queued, so it runs only once Run's event loop is going; closing Form1 there is what
        // makes Run return.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                mainWindowShown = Form1->Visible();
                Form1->Close();
            },
            Qt::QueuedConnection);
        Application->Run();
        QVERIFY(mainWindowShown);
    }

    void runShowsOnlyTheMainWindowAndEndsWithIt()
    {
        writeSettings();
        createWindows();
        bool othersHidden = false;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                othersHidden = Form1->Visible() && !Form2->Visible() && !Form3->Visible() && !Form4->Visible()
                    && !Form5->Visible() && !Form6->Visible();
                Form1->Close();
            },
            Qt::QueuedConnection);
        Application->Run();
        QVERIFY(othersHidden);
        QVERIFY(Application->Terminated());
    }
};

REGISTER_TEST(WindowSetTest)
#include "window_set_test.moc"
