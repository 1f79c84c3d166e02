/*
 * Checks how labels size, draw and elide their captions by drawing a LabelForm and counting bright
 * pixels in the grabbed image. Each test gets a fresh form that init creates and shows, and
 * cleanup destroys it. Expected widths, heights and underline rows come from a QFontMetrics built
 * from the labels' own font, not from fixed numbers. The ink helpers scan one row or column of a
 * grab. PaintSpy sits on the form's window as an event filter and counts the repaints that colour
 * changes cause.
 */
#include "tests/support/fixtures.h"
#include "tests/support/test_registry.h"
#include "toolkit/form_design.h"
#include "toolkit/text.h"

#include <QFontMetrics>
#include <QTest>

namespace {

// Labels on a black form: a narrow fixed centred one, an auto-sized one and
// a fixed left-aligned one.
class LabelForm : public TForm {
public:
    // Narrow is 30 pixels wide at x 40 and centred, so a long caption runs past both of its sides.
    TLabel *Narrow = nullptr;
    // Sized starts with zero bounds at (10, 40); its width and height come from its caption alone.
    TLabel *Sized = nullptr;
    // Fixed is 150 by 20 at (10, 90) with the default left alignment.
    TLabel *Fixed = nullptr;

    static const FormDesign<LabelForm> &Design()
    {
        static const TFont white{"Arial", 13, true, clWhite};
        static const ComponentRow<LabelForm> rows[] = {
            {&LabelForm::Narrow, {.name = "Narrow", .bounds = {40, 10, 30, 20}, .font = white, .alignment = taCenter}},
            {&LabelForm::Sized, {.name = "Sized", .bounds = {10, 40, 0, 0}, .font = white, .autoSize = true}},
            {&LabelForm::Fixed, {.name = "Fixed", .bounds = {10, 90, 150, 20}, .font = white}},
        };
        // Positional fields: caption, client width and height, colour, border style and rows.
        static const FormDesign<LabelForm> design{"Labels", 200, 120, clBlack, bsNone, rows};
        return design;
    }
};

bool inked(QRgb pixel)
{
    // A pixel counts as ink when its channels sum to more than 180. Black background (sum 0) never
    // counts and white text (765) always does; antialiased edges count only when bright enough.
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel) > 3 * 60;
}

int inkInColumn(const QImage &image, int x, int top, int height)
{
    int count = 0;
    // Scans rows top to top + height - 1 in column x.
    for (int y = top; y < top + height; ++y)
        count += inked(image.pixel(x, y));
    return count;
}

int inkInRow(const QImage &image, int y, int left, int width)
{
    int count = 0;
    // Scans columns left to left + width - 1 in row y.
    for (int x = left; x < left + width; ++x)
        count += inked(image.pixel(x, y));
    return count;
}

// Counts paint events and collects the area they cover.
class PaintSpy : public QObject {
public:
    int paints = 0;
    // The union of every painted region, so its bounding rectangle shows how far repaints reached.
    QRegion area;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            area += static_cast<QPaintEvent *>(event)->region();
        }
        // Returning false lets the paint still reach the window; the spy only watches.
        return false;
    }
};

} // namespace

class LabelTest : public QObject {
    Q_OBJECT

    LabelForm *form = nullptr;
    // Built from the same TFont as the labels, so if the form's font changes these metrics must
    // follow.
    QFontMetrics metrics{toQFont({"Arial", 13, true, clWhite})};

private slots:
    void init()
    {
        Application->CreateForm(form);
        // A fresh, shown form per test keeps one test's captions from carrying into the next.
        showAndWait(form);
    }

    void cleanup()
    {
        Application->DestroyForms();
        form = nullptr;
    }

    void ampersandsMarkTheNextCharacter_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<int>("underlined"); // index in the drawn text, -1 for none
        QTest::newRow("first") << "&Ab" << "Ab" << 0;
        QTest::newRow("second") << "A&b" << "Ab" << 1;
        QTest::newRow("double") << "A&&b" << "A&b" << -1;
        // "&&" draws a single "&" and is not a marker, so "&b" then underlines b, index 2 of
        // "&Ab". A trailing "&" marks nothing and is dropped.
        QTest::newRow("double then single") << "&&A&b" << "&Ab" << 2;
        QTest::newRow("trailing") << "Ab&" << "Ab" << -1;
    }

    void ampersandsMarkTheNextCharacter()
    {
        QFETCH(QString, caption);
        QFETCH(QString, drawn);
        QFETCH(int, underlined);
        form->Sized->SetCaption(caption.toStdString());
        // Auto-size width equals the advance of the drawn text, so markers take no width.
        QCOMPARE(form->Sized->Width(), metrics.horizontalAdvance(drawn));

        const QImage image = grab(form);
        // Top plus ascent reaches the baseline; underlinePos is the underline's offset below it.
        const int underlineRow = form->Sized->Top() + metrics.ascent() + metrics.underlinePos();
        for (int i = 0; i < drawn.size(); ++i) {
            const int left = form->Sized->Left() + metrics.horizontalAdvance(drawn.left(i));
            const int width = metrics.horizontalAdvance(drawn[i]);
            // One pixel is left off each side so a neighbour's antialiasing is not counted; an
            // underlined character needs ink across all the rest.
            const int ink = inkInRow(image, underlineRow, left + 1, width - 2);
            if (i == underlined)
                QVERIFY2(ink >= width - 2, qPrintable(QString("no underline under %1").arg(i)));
            else
                QVERIFY2(ink == 0, qPrintable(QString("ink under %1").arg(i)));
        }
    }

    void autoSizeKeepsTheLeftEdgeAndTakesTheTextsExtent_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("widest");
        QTest::addColumn<int>("lines");
        QTest::newRow("short") << "Hi" << "Hi" << 1;
        QTest::newRow("long") << "Hello there, installer" << "Hello there, installer" << 1;
        QTest::newRow("line feed starts a line") << "ab\nlonger" << "longer" << 2;
        // The tab takes "a" to the next stop, eight columns on, which here is seven blanks.
        QTest::newRow("tab expands to the next stop") << "a\tb" << "a       b" << 1;
        // An empty caption is measured as one blank, so the label keeps one line's height.
        QTest::newRow("empty keeps a line") << "" << " " << 1;
    }

    void autoSizeKeepsTheLeftEdgeAndTakesTheTextsExtent()
    {
        QFETCH(QString, caption);
        QFETCH(QString, widest);
        QFETCH(int, lines);
        form->Sized->SetCaption(caption.toStdString());
        QCOMPARE(form->Sized->Left(), 10);
        QCOMPARE(form->Sized->Top(), 40);
        QCOMPARE(form->Sized->Width(), metrics.horizontalAdvance(widest));
        // Height is a whole number of font heights, with no extra leading.
        QCOMPARE(form->Sized->Height(), lines * metrics.height());
    }

    void aFixedCentredLabelCutsBothEnds()
    {
        // Ten Ws are wider than 30 pixels; ink in the first and last columns but none just outside
        // shows the text is clipped at both edges.
        form->Narrow->SetCaption("WWWWWWWWWW");
        const QImage image = grab(form);
        const TRect &r = form->Narrow->BoundsRect();
        QVERIFY(inkInColumn(image, r.Left, r.Top, r.Height) > 0);
        QVERIFY(inkInColumn(image, r.Left + r.Width - 1, r.Top, r.Height) > 0);
        QCOMPARE(inkInColumn(image, r.Left - 1, r.Top, r.Height), 0);
        QCOMPARE(inkInColumn(image, r.Left + r.Width, r.Top, r.Height), 0);
    }

    // A message with a path keeps what it says and the file it names; the
    // folders between give way first, from their middle.
    void elisionKeepsTheStartAndTheFileName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("start"); // what the shown text begins with
        QTest::addColumn<QString>("end");   // and ends with
        const QString notRar = "Is not RAR archive:/home/someone/Downloads/games/neon drift/neondrift.part1.rar";
        const QString entry = "Extracting data/levels/space/far/away/level12.dat";
        const QString comment = "Comentario:" + QString(60, u'x') + "end";
        auto narrowerBy = [this](const QString &text, int pixels) { return metrics.horizontalAdvance(text) - pixels; };
        QTest::newRow("fits: unchanged") << entry << narrowerBy(entry, 0) << entry << entry;
        // Widths are the full text's advance less some pixels; at 60 fewer only part of the first
        // folder is left.
        QTest::newRow("folders elided") << notRar << narrowerBy(notRar, 60) << "Is not RAR archive:/ho"
                                        << "/neondrift.part1.rar";
        QTest::newRow("entry in folders") << entry << narrowerBy(entry, 40) << "Extracting data/"
                                          << "/level12.dat";
        QTest::newRow("no room for folders")
            << notRar << metrics.horizontalAdvance("Is not RAR archive:neondrift.part1.rar") << "Is not"
            << ".rar";
        QTest::newRow("no path") << comment << narrowerBy(comment, 100) << "Comentario:x" << "xend";
    }

    void elisionKeepsTheStartAndTheFileName()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const QString shown = elideKeepingFileName(text, metrics, width);
        QVERIFY2(shown.startsWith(start) && shown.endsWith(end), qPrintable(shown));
        QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
        // The text is left unchanged exactly when it fits.
        QCOMPARE(shown == text, metrics.horizontalAdvance(text) <= width);
        if (shown != text)
            QVERIFY2(shown.contains(u'\u2026'), qPrintable(shown));
    }

    void aFixedLabelDrawsFromItsTopWithoutWrapping()
    {
        form->Fixed->SetCaption("wrap me not, please, this runs on and on and on");
        const QImage image = grab(form);
        const TRect &r = form->Fixed->BoundsRect();
        QVERIFY(inkInColumn(image, r.Left + r.Width - 1, r.Top, r.Height) > 0);
        // The row just under the bounds stays empty across the form: no wrapped second line.
        QCOMPARE(inkInRow(image, r.Top + r.Height, 0, 200), 0); // nothing below: one line, clipped
        // Two pixels above the baseline must carry ink, so the text begins at the label's top.
        QVERIFY(inkInRow(image, r.Top + metrics.ascent() - 2, r.Left, r.Width) > 0);
    }

    void aDisabledLabelIsGreyed()
    {
        form->Fixed->SetCaption("Install");
        form->Fixed->SetFontColor(clRed);
        auto redPixels = [&] {
            const QImage image = grab(form);
            int count = 0;
            for (int y = 90; y < 110; ++y)
                for (int x = 10; x < 160; ++x)
                    count += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 60;
            return count;
        };
        QVERIFY(redPixels() > 10);
        form->Fixed->SetEnabled(false);
        // Disabled, no pixel stays strongly red, yet grey ink is still there below.
        QCOMPARE(redPixels(), 0);
        const QImage image = grab(form);
        // The alpha byte is masked off; the pixel just inside the label's corner stays the black
        // form colour.
        QCOMPARE(image.pixel(form->Fixed->Left() + 1, form->Fixed->Top() + 1) & 0xFFFFFF, 0u); // background stays
        QVERIFY(inkInRow(image, form->Fixed->Top() + metrics.ascent() - 3, 10, 150) > 0);
    }

    void colourChangesRepaintOnlyTheLabel()
    {
        form->Fixed->SetCaption("Quit");
        // Flushes the paint from SetCaption before the spy goes in, so only colour changes are
        // counted.
        QCoreApplication::processEvents();
        PaintSpy spy;
        form->Handle()->installEventFilter(&spy);

        // Setting the colour a label already has must not repaint.
        form->Fixed->SetFontColor(clWhite); // the colour it has
        QCoreApplication::processEvents();
        QCOMPARE(spy.paints, 0);

        form->Fixed->SetFontColor(clRed);
        QCoreApplication::processEvents();
        QCOMPARE(spy.paints, 1);
        const TRect &r = form->Fixed->BoundsRect();
        // The one repaint covers exactly the label's bounds and nothing more.
        QCOMPARE(spy.area.boundingRect(), QRect(r.Left, r.Top, r.Width, r.Height));
        form->Handle()->removeEventFilter(&spy);
    }

    void captionsShowAnsiOrUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray("Setup") << "Setup";
        QTest::newRow("Windows-1252") << QByteArray("Caf\xe9 \x80 \x93q\x94") << QString::fromUtf8("Café € “q”");
        QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 \xe2\x82\xac") << QString::fromUtf8("Café €");
        // A byte sequence that is not valid UTF-8 falls back to the ANSI reading.
        QTest::newRow("broken UTF-8 is ANSI") << QByteArray("\xc3(") << QString::fromUtf8("Ã(");
    }

    void captionsShowAnsiOrUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QCOMPARE(toDisplay(bytes.toStdString()), shown);
    }
};

REGISTER_TEST(LabelTest)
#include "label_test.moc"
