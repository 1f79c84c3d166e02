#include "tests/support/fixtures.h"
#include "tests/support/test_registry.h"
#include "toolkit/display_rate.h"
#include "toolkit/form_design.h"
#include "toolkit/label_stand_in.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

// Links laid out against their creation order: "right" is made before
// "left" on the same line, with its top a pixel higher, and "below" under
// both; an edit box above them, a title and a hidden label.
class KeyForm : public TForm {
public:
    TImage *Image1 = nullptr;
    TLabel *Title = nullptr;
    TLabel *Below = nullptr;
    TLabel *Right = nullptr;
    TLabel *Left = nullptr;
    TEdit *Edit1 = nullptr;
    TLabel *Hidden = nullptr;
    QStringList log;

    void BelowClick(TObject *) { log << "below"; }
    void RightClick(TObject *) { log << "right"; }
    void LeftClick(TObject *) { log << "left"; }

    static const FormDesign<KeyForm> &Design()
    {
        static const TFont link{"Arial", 13, true, clWhite};
        static const ComponentRow<KeyForm> rows[] = {
            {&KeyForm::Image1, {.name = "Image1", .bounds = {0, 0, 200, 120}}},
            {&KeyForm::Title, {.name = "Title", .bounds = {10, 4, 100, 16}, .caption = "Keys", .font = link}},
            {&KeyForm::Below, {.name = "Below", .bounds = {10, 90, 50, 18}, .caption = "below", .font = link},
             {.onClick = &KeyForm::BelowClick}},
            {&KeyForm::Right, {.name = "Right", .bounds = {120, 60, 50, 18}, .caption = "right", .font = link},
             {.onClick = &KeyForm::RightClick}},
            {&KeyForm::Left, {.name = "Left", .bounds = {10, 61, 50, 18}, .caption = "left", .font = link},
             {.onClick = &KeyForm::LeftClick}},
            {&KeyForm::Edit1, {.name = "Edit1", .bounds = {10, 28, 150, 22}, .caption = "text",
                               .font = {"MS Sans Serif", 11, false, clWindowText}, .accessibleName = "Your name"}},
            {&KeyForm::Hidden, {.name = "Hidden", .bounds = {150, 4, 40, 16}, .caption = "data", .font = link,
                                .visible = false}},
        };
        static const FormDesign<KeyForm> design{.caption = "Key form", .clientWidth = 200,
                                                .clientHeight = 120, .color = clBlack,
                                                .borderStyle = bsNone, .components = rows,
                                                .titleLabel = &KeyForm::Title,
                                                .defaultLink = &KeyForm::Below};
        return design;
    }
};

// What has the keyboard in the form: a link by its text, a windowed control
// by its name.
QString focused(TForm *form)
{
    QWidget *widget = form->Handle()->focusWidget();
    if (!widget)
        return {};
    if (auto *standIn = dynamic_cast<LabelStandIn *>(widget))
        return standIn->Text();
    return widget->objectName();
}

void pressKey(TForm *form, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(windowOf(form), Qt::Key(key), modifiers);
}

QAccessibleInterface *accessibleOf(TLabel *label)
{
    return QAccessible::queryAccessibleInterface(label->StandIn());
}

// Presses the label as a screen reader does, through its action.
void pressByScreenReader(TLabel *label)
{
    accessibleOf(label)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents(); // the press runs from the event loop
}

// Collects the names a screen reader would be told of while it lives.
class HeardNames {
public:
    struct Event {
        QObject *object;
        QString name;
    };
    HeardNames()
    {
        LabelStandIn::ListenToNameChanges([this](QObject *renamed) {
            events << Event{renamed, QAccessible::queryAccessibleInterface(renamed)->text(QAccessible::Name)};
        });
    }
    ~HeardNames() { LabelStandIn::ListenToNameChanges(nullptr); }
    QList<Event> events;

    QStringList of(QObject *object) const
    {
        QStringList names;
        for (const Event &event : events)
            if (event.object == object)
                names << event.name;
        return names;
    }
};

} // namespace

// The keyboard and a screen reader reach a form's links as a mouse user
// does, by the same rules, without changing what the mouse user sees.
class KeyboardTest : public QObject {
    Q_OBJECT

    KeyForm *form = nullptr;
    MessageBoxSeam boxes;

private slots:
    void init()
    {
        Application->SetMessageBoxSeam(&boxes);
        boxes = MessageBoxSeam();
        Application->CreateForm(form);
        showAndWait(form);
        QTRY_VERIFY(form->Handle()->isActiveWindow());
    }
    void cleanup()
    {
        Application->DestroyForms();
        form = nullptr;
        Application->SetMessageBoxSeam(nullptr);
    }

    // Line by line from the top, left to right in a line, round and round;
    // the hidden label and the title, which do nothing, are passed over.
    void tabFollowsReadingOrder()
    {
        QCOMPARE(focused(form), QStringLiteral("Edit1"));
        QStringList forward;
        for (int i = 0; i < 4; ++i) {
            pressKey(form, Qt::Key_Tab);
            forward << focused(form);
        }
        QCOMPARE(forward, (QStringList{"left", "right", "below", "Edit1"}));
        QStringList back;
        for (int i = 0; i < 4; ++i) {
            pressKey(form, Qt::Key_Backtab, Qt::ShiftModifier);
            back << focused(form);
        }
        QCOMPARE(back, (QStringList{"below", "right", "left", "Edit1"}));
    }

    void aDisabledOrHiddenLinkIsPassedOver_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::newRow("disabled") << false;
        QTest::newRow("hidden") << true;
    }

    void aDisabledOrHiddenLinkIsPassedOver()
    {
        QFETCH(bool, hide);
        if (hide)
            form->Right->SetVisible(false);
        else
            form->Right->SetEnabled(false);
        pressKey(form, Qt::Key_Tab);
        pressKey(form, Qt::Key_Tab);
        QCOMPARE(focused(form), QStringLiteral("below"));
    }

    void keysThatPressTheFocusedLink_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("clicks");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << QStringList{"left"};
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringList{"left"};
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << QStringList{"left"};
        QTest::newRow("a letter") << int(Qt::Key_L) << int(Qt::NoModifier) << QStringList{};
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << QStringList{};
        QTest::newRow("Escape on the main form") << int(Qt::Key_Escape) << int(Qt::NoModifier) << QStringList{};
    }

    void keysThatPressTheFocusedLink()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, clicks);
        pressKey(form, Qt::Key_Tab);
        QCOMPARE(focused(form), QStringLiteral("left"));
        pressKey(form, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form->log, clicks);
        QVERIFY(form->Visible());
    }

    // Enter where the focused control takes none presses the default link.
    void enterInTheEditBoxPressesTheDefaultLink()
    {
        QCOMPARE(focused(form), QStringLiteral("Edit1"));
        pressKey(form, Qt::Key_Return);
        QCOMPARE(form->log, QStringList{"below"});
    }

    void noPressWhereAClickWouldNotRun_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("byScreenReader");
        for (const char *state : {"form disabled", "link disabled", "link hidden", "modal box up"}) {
            QTest::addRow("%s, key", state) << state << false;
            QTest::addRow("%s, screen reader", state) << state << true;
        }
    }

    void noPressWhereAClickWouldNotRun()
    {
        QFETCH(QString, state);
        QFETCH(bool, byScreenReader);
        pressKey(form, Qt::Key_Tab);
        QCOMPARE(focused(form), QStringLiteral("left"));
        auto tryToPress = [&] {
            if (byScreenReader)
                pressByScreenReader(form->Left);
            else
                pressKey(form, Qt::Key_Return);
        };
        if (state == "form disabled") {
            form->SetEnabled(false);
            tryToPress();
        } else if (state == "link disabled") {
            form->Left->SetEnabled(false);
            tryToPress();
        } else if (state == "link hidden") {
            form->Left->SetVisible(false);
            tryToPress();
        } else {
            // A real box: the seam answers at once.
            Application->SetMessageBoxSeam(nullptr);
            QTimer::singleShot(0, [&] {
                tryToPress();
                QApplication::activeModalWidget()->close();
            });
            Application->MessageBox("Wait", "Box", TMsgIcon::Question, TMsgButtons::Ok);
            QCoreApplication::processEvents();
        }
        // A key goes to another link once this one cannot have the focus.
        QVERIFY(!form->log.contains("left"));
        // Once the way is clear, the same press runs.
        form->SetEnabled(true);
        form->Left->SetEnabled(true);
        form->Left->SetVisible(true);
        pressByScreenReader(form->Left);
        QCOMPARE(form->log.last(), QStringLiteral("left"));
    }

    void theTreeNamesWhatIsShown()
    {
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form->Handle());
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Keys"));
        QStringList children;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface *child = window->child(i);
            const QStringList actions = child->actionInterface() ? child->actionInterface()->actionNames() : QStringList();
            children << QStringLiteral("%1 %2%3%4")
                            .arg(child->role() == QAccessible::Button       ? "button"
                                     : child->role() == QAccessible::StaticText ? "label"
                                                                                : "other",
                                 child->text(QAccessible::Name),
                                 actions.contains(QAccessibleActionInterface::pressAction()) ? " press" : "",
                                 child->state().invisible ? " invisible" : "");
        }
        QCOMPARE(children, (QStringList{"label Keys", "label data invisible", "other Your name", "button left press",
                                        "button right press", "button below press"}));
        QCOMPARE(window->indexOfChild(accessibleOf(form->Right)), 4);

        // The window's name follows its title; a disabled form's links say
        // they cannot be pressed.
        form->Title->SetCaption("Re&named");
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Renamed"));
        QVERIFY(!accessibleOf(form->Left)->state().disabled);
        form->SetEnabled(false);
        QVERIFY(accessibleOf(form->Left)->state().disabled);
        form->SetEnabled(true);
        form->Right->SetEnabled(false);
        QVERIFY(accessibleOf(form->Right)->state().disabled);
    }

    // Until a key is pressed in the window it looks as without the stand-ins;
    // Tab then marks the link with the focus, and a click marks nothing.
    void theFocusMarkShowsOnlyOnceTheKeyboardIsUsed()
    {
        // No edit box: its caret blinks between two pictures.
        form->Edit1->SetVisible(false);
        QCOMPARE(focused(form), QStringLiteral("left"));
        const QList<LabelStandIn *> standIns = form->Handle()->findChildren<LabelStandIn *>();
        QVERIFY(!standIns.isEmpty());
        const QImage shown = grab(form);
        for (LabelStandIn *standIn : standIns)
            standIn->hide();
        QCOMPARE(grab(form), shown);
        for (LabelStandIn *standIn : standIns)
            standIn->setVisible(standIn->Placed().shown);

        form->Left->StandIn()->setFocus(Qt::OtherFocusReason);
        click(form->Right);
        QCOMPARE(form->log, QStringList{"right"});
        QCOMPARE(grab(form), shown);
        QVERIFY(!form->KeyboardUsed());

        pressKey(form, Qt::Key_Tab);
        QCOMPARE(focused(form), QStringLiteral("right"));
        const QImage marked = grab(form);
        QVERIFY(marked != shown);
        // The mark is round the focused link, nowhere else.
        const QRect around = form->Right->StandIn()->geometry();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (marked.pixel(x, y) != shown.pixel(x, y))
                    QVERIFY2(around.contains(x, y), qPrintable(QStringLiteral("changed at %1,%2").arg(x).arg(y)));
    }

    // The keyboard stays where keys do something, whatever the window
    // manager does with it: given to a disabled window, it goes on to the
    // window in front; a window that hides with it passes it back to the
    // window below, once that is usable; keys Qt still sends to a window
    // that has hidden go to the window with the keyboard.
    void theKeyboardStaysWithAUsableWindow()
    {
        KeyForm *front = nullptr;
        Application->CreateForm(front);
        showAndWait(front);
        QTRY_VERIFY(front->Handle()->isActiveWindow());
        form->SetEnabled(false);
        form->Handle()->activateWindow(); // as a window manager may
        QCoreApplication::processEvents(); // the activation
        QTRY_VERIFY(front->Handle()->isActiveWindow());

        front->Hide();
        form->SetEnabled(true);
        QTRY_VERIFY(form->Handle()->isActiveWindow()); // asked of the window manager, not left to it
        QTest::keyClick(front->Handle(), Qt::Key_Return); // Enter in the main window's edit box
        QCOMPARE(form->log, QStringList{"below"});
        QVERIFY(front->log.isEmpty());
        QVERIFY(form->Handle()->isActiveWindow());

        // A box answered by key goes, and the window manager focuses no
        // window after it (KWin may): the keyboard goes back to the window.
        Application->SetMessageBoxSeam(nullptr);
        QTimer::singleShot(0, [] {
            QWidget *box = QApplication::activeModalWidget();
            if (QTest::qWaitFor([box] { return box->isActiveWindow(); }))
                QTest::keyClick(box, Qt::Key_Return);
            else
                box->close(); // as Cancel: the check below fails
        });
        QCOMPARE(Application->MessageBox("Disk?", "Request", TMsgIcon::Question, TMsgButtons::OkCancel), mrOk);
        QApplication::setActiveWindow(nullptr);
        QTRY_VERIFY(form->Handle()->isActiveWindow());
    }

    // A screen reader hears a caption's changes at most once a display
    // frame however fast they come, and always the last of them.
    void captionChangesAreAnnouncedAtDisplayRate()
    {
        HeardNames heard;
        QObject *standIn = form->Title->StandIn();
        QObject *window = form->Handle();
        const qint64 start = DisplayRate::SteadyClock();
        const int changes = 20000;
        for (int i = 1; i <= changes; ++i)
            form->Title->SetCaption("Entry " + std::to_string(i));
        const qint64 elapsed = DisplayRate::SteadyClock() - start;
        const QString last = QStringLiteral("Entry %1").arg(changes);
        QTRY_VERIFY(!heard.of(standIn).isEmpty() && heard.of(standIn).last() == last);
        const qsizetype announced = heard.of(standIn).size();
        QVERIFY2(announced <= elapsed / DisplayRate::FrameInterval + 2,
                 qPrintable(QStringLiteral("%1 events in %2 ms").arg(announced).arg(elapsed / 1'000'000)));
        // The window is named by its title, and heard renamed with it.
        QCOMPARE(heard.of(window).size(), announced);
        QCOMPARE(heard.of(window).last(), last);
    }

    // A hidden window's captions are read when it shows; telling of their
    // changes before would only wake the accessibility bridge for nothing.
    void hiddenWindowsCaptionsAreNotAnnounced()
    {
        HeardNames heard;
        QObject *standIn = form->Title->StandIn();
        form->Handle()->hide();
        form->Title->SetCaption("Set while hidden");
        QTest::qWait(3 * int(DisplayRate::FrameInterval / 1'000'000));
        QVERIFY(heard.events.isEmpty());
        showAndWait(form);
        form->Title->SetCaption("Set while shown");
        QTRY_COMPARE(heard.of(standIn), QStringList{QStringLiteral("Set while shown")});
    }
};

REGISTER_TEST(KeyboardTest)
#include "keyboard_test.moc"
