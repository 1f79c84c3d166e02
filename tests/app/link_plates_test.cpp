// The windows' designs place the links; the pictures draw a button plate
// under each. Whichever of the two moves, each link's caption as drawn must
// still lie on its plate, and the places the desktop tests click come from
// the same designs.
#include "assets/link_plates.h"
#include "tests/support/test_registry.h"
#include "tests/support/window_links.h"
#include "tests/support/window_test.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"

#include <QTest>

namespace {

QRect toQRect(const TRect &rect)
{
    return QRect(rect.Left, rect.Top, rect.Width, rect.Height);
}

} // namespace

class LinkPlatesTest : public WindowTest {
    Q_OBJECT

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
};

REGISTER_TEST(LinkPlatesTest)
#include "link_plates_test.moc"
