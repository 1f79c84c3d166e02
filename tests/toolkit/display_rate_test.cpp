#include "tests/support/fixtures.h"
#include "tests/support/test_registry.h"
#include "tests/toolkit/probe_form.h"
#include "toolkit/form_design.h"
#include "toolkit/windowed.h"

#include <QPaintEvent>
#include <QProgressBar>
#include <QTest>
#include <functional>
#include <optional>

namespace {

constexpr std::int64_t Millisecond = 1'000'000;

// A form with a label and a bar, as the progress window has.
class PacedForm : public TForm {
public:
    TLabel *Status = nullptr;
    TProgressBar *Bar = nullptr;

    static const FormDesign<PacedForm> &Design()
    {
        static const ComponentRow<PacedForm> rows[] = {
            {&PacedForm::Status, {.name = "Status", .bounds = {2, 10, 180, 18}, .caption = "start",
                                  .font = {"Arial", 11, false, clWhite}}},
            {&PacedForm::Bar, {.name = "Bar", .bounds = {10, 40, 160, 15}}},
        };
        static const FormDesign<PacedForm> design{"Paced", 200, 80, clBlack, bsNone, rows};
        return design;
    }
};

// Notes what a widget showed each time it painted `area`: the status line's
// caption for the form, the position for the bar.
class PaintLog : public QObject {
public:
    PaintLog(QRect area, std::function<QString()> shown)
        : area_(area)
        , shown_(std::move(shown))
    {
    }
    QStringList painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && static_cast<QPaintEvent *>(event)->region().intersects(area_))
            painted << shown_();
        return false;
    }

private:
    QRect area_;
    std::function<QString()> shown_;
};

QRect rectOf(const TControl *control)
{
    return {control->Left(), control->Top(), control->Width(), control->Height()};
}

} // namespace

// Work inside one handler that changes a window thousands of times a second
// has it drawn at most once per display frame, with its latest state, and
// the last state drawn once control is back in the event loop.
class DisplayRateTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        Application->CreateForm(form);
        showAndWait(form);
        QCoreApplication::processEvents();
    }

    void cleanup() { Application->DestroyForms(); }

    void changesAreDrawnAtDisplayRate_data()
    {
        // Steps, each "MS:WHAT" at that time on the clock: a caption and its
        // paced repaint, "MS:pump" for a paced pass of events, "MS:bar=N"
        // for a position; "loop" goes back to the event loop. "Nf" in place
        // of MS is exactly N frame intervals, which no whole millisecond is.
        // "MS:~CAPTION" keeps the caption to be set only when the window is
        // drawn, by the paced repaint and passes of events given it as the
        // work before drawing (a window that changes per entry and shows
        // once a frame); the drawing must be the same as with "MS:CAPTION",
        // and a kept caption is set only when a frame is taken.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("statusPaints");
        QTest::addColumn<QStringList>("barPaints");
        QTest::addColumn<QString>("captionAfter");
        QTest::newRow("changes inside a frame coalesce")
            << "0:a 5:b 10:c" << QStringList{"a"} << QStringList{} << QString("c");
        QTest::newRow("the next frame's pass of events draws the latest")
            << "0:a 5:b 10:c 17:pump" << QStringList{"a", "c"} << QStringList{} << QString("c");
        QTest::newRow("passes inside a frame draw nothing")
            << "0:pump 1:a 5:pump 16:pump 17:pump" << QStringList{"a"} << QStringList{} << QString("a");
        QTest::newRow("a frame is due exactly one interval after the last")
            << "0:a 1:b 1f:pump" << QStringList{"a", "b"} << QStringList{} << QString("b");
        QTest::newRow("work passing no events is drawn every second frame")
            << "0:a 20:b 34:c 40:d" << QStringList{"a", "c"} << QStringList{} << QString("d");
        QTest::newRow("the event loop draws the last state")
            << "0:a 5:b 6:bar=40 loop" << QStringList{"a", "b"} << QStringList{"40"} << QString("b");
        QTest::newRow("the bar is drawn with the frame, not per change")
            << "0:pump 1:bar=10 2:bar=0 3:bar=70 4:pump 17:pump 18:bar=100 19:bar=0 34:pump"
            << QStringList{} << QStringList{"70", "0"} << QString("start");
        QTest::newRow("status and bar share the frame")
            << "0:a 1:bar=50 2:pump 17:pump" << QStringList{"a"} << QStringList{"50"} << QString("a");
        QTest::newRow("kept captions: the first is drawn at once")
            << "0:~a 5:~b 10:~c" << QStringList{"a"} << QStringList{} << QString("a");
        QTest::newRow("kept captions: the next frame draws the latest")
            << "0:~a 5:~b 10:~c 17:pump" << QStringList{"a", "c"} << QStringList{} << QString("c");
        QTest::newRow("kept captions: no frame taken, nothing set")
            << "0:pump 1:~a 5:pump 16:pump 17:pump" << QStringList{"a"} << QStringList{} << QString("a");
        QTest::newRow("kept captions: every second frame without passes")
            << "0:~a 20:~b 34:~c 40:~d" << QStringList{"a", "c"} << QStringList{} << QString("c");
        QTest::newRow("kept and set captions mixed")
            << "0:~a 5:b 17:pump 20:~c 34:pump 40:pump" << QStringList{"a", "b", "c"} << QStringList{}
            << QString("c");
        QTest::newRow("kept captions: a pass inside the frame sets none")
            << "0:pump 1:~a 5:pump" << QStringList{} << QStringList{} << QString("start");
    }

    void changesAreDrawnAtDisplayRate()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, statusPaints);
        QFETCH(QStringList, barPaints);
        QFETCH(QString, captionAfter);
        TestFrameClock clock(0);
        PaintLog statusLog(rectOf(form->Status), [this] { return QString::fromStdString(form->Status->Caption()); });
        PaintLog barLog(form->Bar->Widget()->rect(), [this] { return QString::number(form->Bar->Position()); });
        form->Handle()->installEventFilter(&statusLog);
        form->Bar->Widget()->installEventFilter(&barLog);

        std::optional<QString> kept;
        const std::function<void()> setKept = [&] {
            if (kept)
                form->Status->SetCaption(kept->toStdString());
            kept.reset();
        };
        for (const QString &step : steps.split(' ')) {
            if (step == "loop") {
                QCoreApplication::processEvents();
                continue;
            }
            const QString at = step.section(':', 0, 0);
            const QString what = step.section(':', 1);
            clock.now = at.endsWith('f') ? at.chopped(1).toLongLong() * DisplayRate::FrameInterval
                                         : at.toLongLong() * Millisecond;
            if (what == "pump") {
                Application->ProcessMessagesAtDisplayRate(setKept);
            } else if (what.startsWith("bar=")) {
                form->Bar->SetPosition(what.mid(4).toInt());
            } else if (what.startsWith('~')) {
                kept = what.mid(1);
                form->Status->RepaintAtDisplayRate(setKept);
            } else {
                form->Status->SetCaption(what.toStdString());
                form->Status->RepaintAtDisplayRate(setKept);
            }
        }
        QCOMPARE(statusLog.painted, statusPaints);
        QCOMPARE(barLog.painted, barPaints);
        QCOMPARE(QString::fromStdString(form->Status->Caption()), captionAfter);
    }

    // The bar draws the last position it was given, as a plain progress bar
    // at that value does.
    void theBarDrawsItsLastPosition()
    {
        for (int position : {30, 100, 70})
            form->Bar->SetPosition(position);
        QCoreApplication::processEvents();
        QProgressBar reference;
        reference.setRange(0, 100);
        reference.setTextVisible(false);
        reference.resize(form->Bar->Widget()->size());
        // Inside its frame, where both are opaque whatever lies behind them.
        const QRect inside = reference.rect().adjusted(3, 3, -3, -3);
        auto drawn = [&](QWidget *bar) { return bar->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(inside); };
        reference.setValue(70);
        QCOMPARE(drawn(form->Bar->Widget()), drawn(&reference));
        reference.setValue(30);
        QVERIFY(drawn(form->Bar->Widget()) != drawn(&reference));
    }

private:
    PacedForm *form = nullptr;
};

REGISTER_TEST(DisplayRateTest)
#include "display_rate_test.moc"
