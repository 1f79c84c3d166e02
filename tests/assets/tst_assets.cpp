// The windows lay black links on the button plates, black prompts on the white
// strips and white text and widgets on the dark areas of their pictures, at
// fixed places. These tests keep the generated pictures to those places, at
// the design size and at twice it, the version windows show on screens of
// device pixel ratio 2: the same artwork, places at twice the coordinates.
#include "assets/link_plates.h"

#include <QImage>
#include <QSet>
#include <QTest>
#include <cstdlib>

using Rects = QList<QRect>;

namespace {

double meanLuminance(const QImage &picture, const QRect &area)
{
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += qGray(picture.pixel(x, y));
    return sum / (area.width() * area.height());
}

QPoint firstNonWhitePixel(const QImage &picture, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixel(x, y) != qRgb(255, 255, 255))
                return {x, y};
    return {-1, -1};
}

int usedColourCount(const QImage &indexed)
{
    QSet<uchar> used;
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            used.insert(indexed.constScanLine(y)[x]);
    return int(used.size());
}

// The mean difference of two pictures of one size, over pixels and channels.
double meanChannelDifference(const QImage &a, const QImage &b)
{
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y), q = second.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * first.width() * first.height());
}

// ":/assets/main.png" at scale 1, ":/assets/main@2x.png" at scale 2.
QString resourceAt(const QString &name, int scale)
{
    return scale == 1 ? QStringLiteral(":/assets/%1.png").arg(name)
                      : QStringLiteral(":/assets/%1@%2x.png").arg(name).arg(scale);
}

QRect scaled(const QRect &area, int scale)
{
    return QRect(area.topLeft() * scale, area.size() * scale);
}

// The picture's strips just left of, right of and above a plate.
Rects surroundings(const QRect &plate)
{
    const int middle = plate.height() / 2;
    return {QRect(plate.left() - 3, plate.top() + middle - 4, 2, 8),
            QRect(plate.right() + 2, plate.top() + middle - 4, 2, 8),
            QRect(plate.left() + plate.height() / 2, plate.top() - 3, plate.width() - plate.height(), 2)};
}

} // namespace

class AssetsTest : public QObject {
    Q_OBJECT

private slots:
    // The places in design coordinates; at scale 2 they lie at twice those.
    void pictureKeepsItsLayout_data() { pictureRows({1, 2}); }

    void pictureKeepsItsLayout()
    {
        QFETCH(QString, name);
        QFETCH(int, scale);
        QFETCH(QSize, size);
        QFETCH(Rects, plates);
        QFETCH(Rects, whiteStrips);
        QFETCH(Rects, darkAreas);

        const QString resource = resourceAt(name, scale);
        const QImage picture(resource);
        QVERIFY2(!picture.isNull(), qPrintable(resource + " is not among the resources"));
        QCOMPARE(picture.size(), size * scale);

        for (const QRect &plate : plates) {
            // Away from the bevel and the round ends, where the link text stands.
            const QRect face = plate.adjusted(plate.height() / 2, 6, -plate.height() / 2, -6);
            const double brightness = meanLuminance(picture, scaled(face, scale));
            QVERIFY2(brightness > 120, "plate too dark for a black link");
            QVERIFY2(brightness < 200, "plate too light for a white hovered link");
            for (const QRect &outside : surroundings(plate))
                QVERIFY2(meanLuminance(picture, scaled(outside, scale)) < brightness - 60, "plate does not stand out");
        }
        for (const QRect &strip : whiteStrips)
            QCOMPARE(firstNonWhitePixel(picture, scaled(strip, scale)), QPoint(-1, -1));
        for (const QRect &area : darkAreas)
            QVERIFY2(meanLuminance(picture, scaled(area, scale)) < 40, "area behind white text not dark");
    }

    void designSizeUsesItsWholePalette_data() { pictureRows({1}); }

    void designSizeUsesItsWholePalette()
    {
        QFETCH(QString, name);
        QFETCH(int, minColours);
        QFETCH(int, maxColours);

        const QImage picture(resourceAt(name, 1));
        QCOMPARE(picture.format(), QImage::Format_Indexed8);
        QVERIFY(picture.colorCount() >= minColours && picture.colorCount() <= maxColours);
        QCOMPARE(usedColourCount(picture), picture.colorCount());
    }

    void doubleSizeIsTheSameArtwork_data() { pictureRows({2}); }

    // In 32 bits, and scaled down it is the design-size picture but for the
    // edges that the larger one draws finer and the palette's rounding.
    void doubleSizeIsTheSameArtwork()
    {
        QFETCH(QString, name);
        QFETCH(int, scale);

        const QImage sharp(resourceAt(name, scale));
        const QImage designSize(resourceAt(name, 1));
        QVERIFY(!sharp.isNull() && !designSize.isNull());
        QCOMPARE(sharp.depth(), 32);
        const QImage scaledDown = sharp.scaled(designSize.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double difference = meanChannelDifference(scaledDown, designSize);
        QVERIFY2(difference < 3, qPrintable(QStringLiteral("differs by %1 a channel").arg(difference)));
    }

    void iconStandsOnTransparency_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("design size") << 1;
        QTest::newRow("twice the size") << 2;
    }

    // Task bars of screens of ratio 2 take the larger icon, which QIcon
    // finds by its @2x name beside the design-size one.
    void iconStandsOnTransparency()
    {
        QFETCH(int, scale);
        const QImage icon(resourceAt("icon", scale));
        QCOMPARE(icon.size(), QSize(64, 64) * scale);
        QVERIFY(icon.hasAlphaChannel());
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(icon.pixel(QPoint(63, 63) * scale)), 0);
        QCOMPARE(qAlpha(icon.pixel(QPoint(32, 40) * scale)), 255);
    }

private:
    // The window pictures at each scale, named "<picture> @<scale>x".
    static void pictureRows(const QList<int> &scales)
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("minColours");
        QTest::addColumn<int>("maxColours");
        QTest::addColumn<Rects>("plates");
        QTest::addColumn<Rects>("whiteStrips");
        QTest::addColumn<Rects>("darkAreas");

        for (const int scale : scales) {
            const auto row = [scale](const char *window) -> QTestData & {
                return QTest::addRow("%s @%dx", window, scale);
            };
            row("main window") << "main" << scale << QSize(450, 270) << 2 << 256
                               << platesOn("main")
                               << Rects{} << Rects{{95, 170, 262, 32}};
            row("folder chooser") << "chooser" << scale << QSize(300, 350) << 2 << 256
                                  << platesOn("chooser")
                                  << Rects{{146, 0, 154, 19}} << Rects{{73, 86, 221, 227}};
            row("new folder") << "newfolder" << scale << QSize(250, 120) << 220 << 220
                              << platesOn("newfolder") << Rects{{0, 4, 113, 24}}
                              << Rects{{0, 56, 250, 29}};
            row("credits and progress") << "small" << scale << QSize(250, 120) << 220 << 220
                                        << platesOn("small") << Rects{{0, 4, 113, 24}}
                                        << Rects{{2, 54, 246, 32}};
        }
    }
};

QTEST_MAIN(AssetsTest)
#include "tst_assets.moc"
