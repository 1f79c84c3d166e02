#include "destination/folder_chooser.h"
#include "destination/new_folder_dialog.h"
#include "launcher/credits_window.h"
#include "launcher/main_window.h"
#include "launcher/text_viewer.h"
#include "progress/progress_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/window_test.h"
#include "toolkit/label_stand_in.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace {

TForm *formNumber(int n)
{
    TForm *forms[] = {Form1, Form2, Form3, Form4, Form5, Form6};
    return forms[n - 1];
}

QList<int> visibleForms()
{
    QList<int> shown;
    for (int n = 1; n <= 6; ++n)
        if (formNumber(n)->Visible())
            shown << n;
    return shown;
}

// A link by its text, a windowed control by its name.
QString nameOf(QWidget *widget)
{
    if (auto *standIn = qobject_cast<LabelStandIn *>(widget))
        return standIn->Text();
    return widget ? widget->objectName() : QString();
}

QString focused(TForm *form)
{
    return nameOf(form->Handle()->focusWidget());
}

void pressKey(TForm *form, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(windowOf(form), Qt::Key(key), modifiers);
}

// Reaches a window from the main window by the keyboard alone: Enter on the
// focused link, Tab to the next.
void pressKeys(TForm *form, const QString &keys)
{
    for (const QChar key : keys)
        pressKey(form, key == u't' ? Qt::Key_Tab : Qt::Key_Return);
}

} // namespace

// Every window can be used without the mouse and read by a screen reader:
// its links are stops of the Tab key in reading order, pressed by Enter; it
// is named by the text it shows; and until a key is used it looks as it did.
class KeyboardAccessTest : public WindowTest {
    Q_OBJECT

    int flashTime = 0;

    // Into the window, by keys from the main window: "e" Enter, "t" Tab, each
    // in the window then in front.
    void reach(const QStringList &steps)
    {
        for (const QString &step : steps) {
            TForm *front = nullptr;
            for (int n = 6; n >= 1 && !front; --n)
                if (formNumber(n)->Visible() && formNumber(n)->Enabled())
                    front = formNumber(n);
            QTRY_VERIFY(front->Handle()->isActiveWindow());
            pressKeys(front, step);
        }
    }

private slots:
    void init()
    {
        WindowTest::init();
        // A caret that blinks would make two pictures of one window differ.
        flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        writeSettings({.archive = "missing.rar"});
        release->write("info.nfo", "INFO\r\n");
        startAtMainWindow();
        QTRY_VERIFY(Form1->Handle()->isActiveWindow());
    }
    void cleanup()
    {
        QApplication::setCursorFlashTime(flashTime);
        WindowTest::cleanup();
    }

    void eachWindowIsReadAsShown_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("stops");
        QTest::newRow("main") << QStringList{} << 1 << "Title"
                              << QStringList{"Install", "info.nfo", "file_id.diz", "Quit"};
        QTest::newRow("chooser") << QStringList{"e"} << 2 << "Select a directory..."
                                 << QStringList{"DriveComboBox1", "DirectoryListBox1", "ok", "makedir", "cancel"};
        QTest::newRow("new folder") << QStringList{"e", "ttte"} << 3 << "Choose a name..."
                                    << QStringList{"Edit1", "ok", "cancel"};
        QTest::newRow("progress") << QStringList{"e", "tte"} << 4 << "Ready..." << QStringList{"extract"};
        QTest::newRow("credits") << QStringList{"ttte"} << 6 << "" << QStringList{"Yep..."};
    }

    void eachWindowIsReadAsShown()
    {
        QFETCH(QStringList, keys);
        QFETCH(int, window);
        QFETCH(QString, name);
        QFETCH(QStringList, stops);
        reach(keys);
        TForm *form = formNumber(window);
        QVERIFY(form->Visible());
        QTRY_VERIFY(form->Handle()->isActiveWindow());
        if (name.isEmpty()) // the credits' first line, which comes with the pictures
            name = QString::fromStdString(Form6->Label1->Caption());
        QCOMPARE(QAccessible::queryAccessibleInterface(form->Handle())->text(QAccessible::Name), name);

        // Before any key in it, the window is as drawn without its stand-ins.
        const QImage shown = grab(form);
        QWidget *first = form->Handle()->focusWidget();
        const QList<LabelStandIn *> standIns = form->Handle()->findChildren<LabelStandIn *>();
        for (LabelStandIn *standIn : standIns)
            standIn->hide();
        QCOMPARE(grab(form), shown);
        for (LabelStandIn *standIn : standIns)
            standIn->setVisible(standIn->Placed().shown);
        first->setFocus();

        // Tab from the first stop round to it again.
        QStringList walked{focused(form)};
        for (int i = 0; i < stops.size(); ++i) {
            pressKey(form, Qt::Key_Tab);
            walked << focused(form);
        }
        QCOMPARE(walked, stops + QStringList{stops.first()});
        // And the links are buttons a screen reader can press.
        for (LabelStandIn *standIn : standIns) {
            QAccessibleInterface *link = QAccessible::queryAccessibleInterface(standIn);
            if (standIn->IsLink()) {
                QCOMPARE(link->role(), QAccessible::Button);
                QVERIFY(link->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            }
        }
    }

    void escapeStepsBack_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<int>>("shownAfter");
        QTest::addColumn<bool>("mainEnabledAfter");
        QTest::newRow("main window: nothing") << QStringList{} << QList<int>{1} << true;
        QTest::newRow("chooser: as cancel") << QStringList{"e"} << QList<int>{1} << true;
        QTest::newRow("new folder: as cancel") << QStringList{"e", "ttte"} << QList<int>{1, 2} << false;
        QTest::newRow("progress before the run") << QStringList{"e", "tte"} << QList<int>{1} << true;
        QTest::newRow("credits: back to the main window") << QStringList{"ttte"} << QList<int>{1} << true;
        QTest::newRow("viewer") << QStringList{"te"} << QList<int>{1} << true;
    }

    void escapeStepsBack()
    {
        QFETCH(QStringList, keys);
        QFETCH(QList<int>, shownAfter);
        QFETCH(bool, mainEnabledAfter);
        reach(keys);
        const QList<int> shown = visibleForms();
        TForm *front = formNumber(shown.last());
        QTRY_VERIFY(front->Handle()->isActiveWindow());
        pressKey(front, Qt::Key_Escape);
        QCOMPARE(visibleForms(), shownAfter);
        QCOMPARE(Form1->Enabled(), mainEnabledAfter);
        QVERIFY(!Application->Terminated());
    }

    // Enter in the name box is "ok": the folder is made and opened.
    void enterInTheNameBoxMakesTheFolder()
    {
        reach({"e", "ttte"});
        QTRY_VERIFY(Form3->Handle()->isActiveWindow());
        QCOMPARE(focused(Form3), QStringLiteral("Edit1"));
        QWidget *edit = Form3->Edit1->Widget();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "Keyed");
        pressKey(Form3, Qt::Key_Return);
        QCOMPARE(visibleForms(), (QList<int>{1, 2}));
        const QString made = QString::fromStdString(release->path()) + "/Keyed";
        QVERIFY(QDir(made).exists());
        QCOMPARE(QString::fromStdString(Form2->DirectoryListBox1->Directory()), made);
    }

    // While the chooser is open nothing on the main window can be pressed:
    // not by its keys, not by a screen reader.
    void theDisabledMainWindowTakesNoPress()
    {
        reach({"e"});
        QVERIFY(Form2->Visible());
        pressKey(Form1, Qt::Key_Tab);
        pressKey(Form1, Qt::Key_Tab);
        pressKey(Form1, Qt::Key_Tab);
        pressKey(Form1, Qt::Key_Return);
        QAccessibleInterface *quit = QAccessible::queryAccessibleInterface(Form1->Label3->StandIn());
        QVERIFY(quit->state().disabled);
        quit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        QCOMPARE(visibleForms(), (QList<int>{1, 2}));
        QCOMPARE(focused(Form1), QStringLiteral("Install"));
    }

    void theDiskPromptAnswersByKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("lookAgain");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("q") << int(Qt::Key_Q) << int(Qt::NoModifier) << false;
        QTest::newRow("Q") << int(Qt::Key_Q) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
    }

    void theDiskPromptAnswersByKey()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, lookAgain);
        Application->SetMessageBoxSeam(nullptr); // the real box
        QString asked;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            asked = box->text();
            QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            // A key that answers nothing leaves the box up: Escape ends it.
            QTimer::singleShot(2000, box, [box] { box->reject(); });
        });
        const DiskPromptAnswer answer = Form4->AskForMissingVolume("/media/cd/game.part2.rar");
        QCOMPARE(asked, QStringLiteral("Insert disk /media/cd/game.part2.rar and press [Enter] or [Q]"));
        QCOMPARE(answer, lookAgain ? DiskPromptAnswer::Inserted : DiskPromptAnswer::Cancelled);
    }

    // A status line too long to show keeps what it says and the file it
    // names in view; a screen reader gets it whole.
    void aLongStatusKeepsItsStartAndFileName()
    {
        const std::string message =
            "Is not RAR archive:/home/someone/Downloads/a folder with a long name/and another one/game.part1.rar";
        Form4->ShowStatus(message);
        const QString drawn = Form4->Label1->DrawnText();
        QVERIFY2(drawn.startsWith("Is not RAR archive:/") && drawn.endsWith("/game.part1.rar"), qPrintable(drawn));
        QVERIFY(drawn.size() < int(message.size()));
        QCOMPARE(QAccessible::queryAccessibleInterface(Form4->Label1->StandIn())->text(QAccessible::Name),
                 QString::fromStdString(message));
    }
};

REGISTER_TEST(KeyboardAccessTest)
#include "keyboard_access_test.moc"
