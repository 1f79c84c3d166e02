// The windows' designs place the links; the pictures draw a button plate
// under each. Whichever of the two moves, each link's caption as drawn must
// still lie on its plate, and the places the desktop tests click come from
// the same designs. A link takes the mouse over its whole plate, by its own
// rules, and nothing beside the plate does.
#include "assets/link_plates.h"
#include "destination/folder_chooser.h"
#include "destination/new_folder_dialog.h"
#include "launcher/credits_window.h"
#include "launcher/main_window.h"
#include "launcher/text_viewer.h"
#include "progress/progress_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/window_links.h"
#include "tests/support/window_test.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"

#include <QDir>
#include <QTest>
#include <optional>

namespace {

QRect toQRect(const TRect &rect)
{
    return QRect(rect.Left, rect.Top, rect.Width, rect.Height);
}

enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };
const char *const CornerNames[] = {"top left", "top right", "bottom left", "bottom right"};

// The plate of a row where its window shows it, in the window's client
// coordinates.
QRect plateInWindow(const LinkPlate &place)
{
    const auto *picture = dynamic_cast<TImage *>(formNamed(place.form)->FindComponent("Image1"));
    return picture ? place.plate.translated(toQRect(picture->PictureRect()).topLeft()) : QRect();
}

// Where a user's click near a corner of the plate lands: `inset` pixels in
// from both edges, or with a negative inset that far out.
QPoint nearCorner(const QRect &plate, Corner corner, int inset)
{
    const bool left = corner == TopLeft || corner == BottomLeft;
    const bool top = corner == TopLeft || corner == TopRight;
    return {left ? plate.left() + inset : plate.right() - inset, top ? plate.top() + inset : plate.bottom() - inset};
}

// The colour a link of the window turns under the pointer, where its links
// turn one.
std::optional<TColor> hoverColourOn(const std::string &form)
{
    if (form == "Form1")
        return MainLinkHoverColour;
    if (form == "Form6")
        return CreditsLinkHoverColour;
    return std::nullopt;
}

// The colours of a window's links, in the plates' order.
QList<TColor> linkColoursOn(const std::string &form)
{
    QList<TColor> colours;
    for (const LinkPlate &place : LinkPlates)
        if (form == place.form)
            colours << linkNamed(place.form, place.link)->FontColor();
    return colours;
}

} // namespace

class LinkPlatesTest : public WindowTest {
    Q_OBJECT

    // Both text files are there, and the archive is not: "extract" runs a
    // run that fails at once, at the archive's opening.
    void startInARelease()
    {
        writeSettings({.informationFile = "info.nfo", .descriptionFile = "file_id.diz",
                       .newFolderName = "Game", .archive = "missing.rar"});
        release->write("info.nfo", "INFO\r\n");
        release->write("file_id.diz", "DIZ\r\n");
        startAtMainWindow();
    }

    // Up the way a user gets there, each link clicked on its text.
    void openWindow(const std::string &form)
    {
        startInARelease();
        if (form == "Form2" || form == "Form3" || form == "Form4")
            click(Form1->Label4); // Install
        if (form == "Form3")
            click(Form2->Label3); // makedir
        if (form == "Form4")
            click(Form2->Label1); // ok
        if (form == "Form6")
            click(Form1->Label3); // Quit
        showAndWait(formNamed(form));
        // Qt drops a move to where the pointer already is.
        moveTo(formNamed(form), {-10, -10});
    }

    // What a user sees of the program: the windows up and which of them take
    // input, whether "extract" was used, the status line, the folders in the
    // release folder, the boxes shown and whether the program ends.
    QString programState() const
    {
        QStringList state;
        for (const char *name : {"Form1", "Form2", "Form3", "Form4", "Form5", "Form6"}) {
            const TForm *form = formNamed(name);
            state << QStringLiteral("%1 %2%3").arg(QLatin1String(name), form->Visible() ? "shown" : "hidden",
                                                   form->Enabled() ? "" : " disabled");
        }
        state << (Form4->Label2->Enabled() ? "extract ready" : "extract used")
              << QString::fromStdString(Form4->Label1->Caption());
        state << QDir(QString::fromStdString(release->path())).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        state << QString::number(windows->boxes.shown.size()) + " boxes";
        state << (Application->Terminated() ? "ending" : "running");
        return state.join(", ");
    }

    // What each link's click is seen to do, from its window as openWindow()
    // brings it up.
    bool clickDone(const LinkPlate &place) const
    {
        const std::string link = std::string(place.form) + " " + place.link;
        if (link == "Form1 Label4")
            return Form2->Visible() && !Form1->Enabled();
        if (link == "Form1 Label5" || link == "Form1 Label6")
            return Form5->Visible() && Form5->Caption() == "Showing " + linkNamed(place.form, place.link)->Caption();
        if (link == "Form1 Label3")
            return Form6->Visible() && !Form1->Enabled();
        if (link == "Form2 Label1")
            return Form4->Visible() && !Form2->Visible();
        if (link == "Form2 Label3")
            return Form3->Visible() && !Form2->Visible();
        if (link == "Form2 Label2")
            return !Form2->Visible() && Form1->Enabled();
        if (link == "Form3 Label2")
            return QDir(QString::fromStdString(release->file("Game"))).exists() && !Form3->Visible();
        if (link == "Form3 Label3")
            return !QDir(QString::fromStdString(release->file("Game"))).exists() && !Form3->Visible()
                && Form2->Visible();
        if (link == "Form4 Label2")
            return !Form4->Label2->Enabled() && Form4->Visible();
        if (link == "Form6 Label4")
            return Application->Terminated();
        qFatal("no click known for %s", link.c_str());
    }

private slots:
    void eachLinkLiesOnItsPlate_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 0; row < int(std::size(LinkPlates)); ++row)
            QTest::addRow("%s %s", LinkPlates[row].form, LinkPlates[row].link) << row;
    }

    void eachLinkLiesOnItsPlate()
    {
        QFETCH(int, row);
        const LinkPlate &place = LinkPlates[row];
        // Names of the demo's length: the two text files' links show them.
        writeSettings({.informationFile = "quenvale.nfo", .descriptionFile = "file_id.diz"});
        createWindows();

        TLabel *link = linkNamed(place.form, place.link);
        QVERIFY2(link, "no such link in the window's design");
        auto *picture = dynamic_cast<TImage *>(formNamed(place.form)->FindComponent("Image1"));
        QVERIFY2(picture, "the window shows no picture");
        const QImage resource(QStringLiteral(":/assets/%1.png").arg(QLatin1String(place.picture)));
        QVERIFY2(picture->Picture() == resource.convertToFormat(picture->Picture().format()),
                 "the window shows another picture than the plate's");

        const QRect pictureRect = toQRect(picture->PictureRect());
        const QRect plate = place.plate.translated(pictureRect.topLeft());
        const QRect text = toQRect(link->TextRect());
        QVERIFY(!text.isEmpty());
        QVERIFY2(plate.contains(text), qPrintable(QStringLiteral("caption at %1,%2 %3x%4 off the plate")
                                                      .arg(text.x()).arg(text.y()).arg(text.width())
                                                      .arg(text.height())));
        QVERIFY(plate.contains(toQRect(link->BoundsRect()).center()));
    }

    // Near each corner of each plate, away from the link's text: the pointer
    // there turns the link its hover colour, any button red, and a left
    // click runs the link as a click on its text does; a right click does
    // not.
    void eachPlateAnswersToItsCorners_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("corner");
        for (int row = 0; row < int(std::size(LinkPlates)); ++row)
            for (const Corner corner : {TopLeft, TopRight, BottomLeft, BottomRight})
                QTest::addRow("%s %s %s", LinkPlates[row].form, LinkPlates[row].link, CornerNames[corner])
                    << row << int(corner);
    }

    void eachPlateAnswersToItsCorners()
    {
        QFETCH(int, row);
        QFETCH(int, corner);
        const LinkPlate &place = LinkPlates[row];
        openWindow(place.form);
        TForm *form = formNamed(place.form);
        TLabel *link = linkNamed(place.form, place.link);
        const QRect plate = plateInWindow(place);
        const QPoint at = nearCorner(plate, Corner(corner), 3);
        QVERIFY2(!link->BoundsRect().contains(at.x(), at.y()), "the corner lies on the link's own box");
        const std::optional<TColor> hover = hoverColourOn(place.form);

        moveTo(form, at);
        if (hover)
            QCOMPARE(link->FontColor(), *hover);
        const QString before = programState();
        press(form, at, Qt::RightButton);
        if (hover)
            QCOMPARE(link->FontColor(), LinkPressColour);
        ::release(form, at, Qt::RightButton);
        QCOMPARE(programState(), before);

        // Off the corner and back, across the plate: the link turns its hover
        // colour again.
        moveTo(form, nearCorner(plate, Corner(corner), 4));
        moveTo(form, at);
        if (hover)
            QCOMPARE(link->FontColor(), *hover);
        press(form, at);
        if (hover)
            QCOMPARE(link->FontColor(), LinkPressColour);
        QVERIFY(!clickDone(place));
        ::release(form, at);
        QVERIFY2(clickDone(place), qPrintable(programState()));
    }

    // Just beside each corner of each plate, off the link's text, nothing
    // answers: the window's picture has the pointer (the links turn to rest)
    // and a click there does nothing.
    void besideAPlateNothingAnswers_data()
    {
        eachPlateAnswersToItsCorners_data();
    }

    void besideAPlateNothingAnswers()
    {
        QFETCH(int, row);
        QFETCH(int, corner);
        const LinkPlate &place = LinkPlates[row];
        openWindow(place.form);
        TForm *form = formNamed(place.form);
        TLabel *link = linkNamed(place.form, place.link);
        const QPoint at = nearCorner(plateInWindow(place), Corner(corner), -1);
        QVERIFY2(!link->BoundsRect().contains(at.x(), at.y()), "the point lies on the link's own box");
        QCOMPARE(form->ControlAt(at), static_cast<TGraphicControl *>(form->FindComponent("Image1")));
        const QList<TColor> atRest = linkColoursOn(place.form);

        moveTo(form, centreOf(link));
        moveTo(form, at);
        QCOMPARE(linkColoursOn(place.form), atRest);
        const QString before = programState();
        click(form, at);
        QCOMPARE(programState(), before);
        QCOMPARE(linkColoursOn(place.form), atRest);
    }

    // A plate answers only where its link would: not on a window that waits
    // on another, nor for a link that is used up.
    void aPlateFollowsItsLinksRules_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("front");
        QTest::newRow("main window under the chooser") << "Form1" << "Form2";
        QTest::newRow("main window under the credits") << "Form1" << "Form6";
        QTest::newRow("extract after the run") << "Form4" << "Form4";
    }

    void aPlateFollowsItsLinksRules()
    {
        QFETCH(QString, window);
        QFETCH(QString, front);
        openWindow(front.toStdString());
        if (window == "Form4") {
            click(Form4->Label2);
            QVERIFY(!Form4->Label2->Enabled());
            // A second run would show its failure again.
            Form4->Label1->SetCaption("");
        }
        TForm *form = formNamed(window.toStdString());
        const QList<TColor> colours = linkColoursOn(window.toStdString());
        const QString before = programState();
        for (const LinkPlate &place : LinkPlates) {
            if (window != place.form)
                continue;
            for (const Corner corner : {TopLeft, BottomRight}) {
                const QPoint at = nearCorner(plateInWindow(place), corner, 3);
                moveTo(form, at);
                click(form, at);
            }
        }
        QCOMPARE(programState(), before);
        QCOMPARE(linkColoursOn(window.toStdString()), colours);
    }
};

REGISTER_TEST(LinkPlatesTest)
#include "link_plates_test.moc"
