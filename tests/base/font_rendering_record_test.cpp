// The record of the desktop's font choices: what is written reads back as
// it was, names of any bytes included, and anything else read from the
// user's cache folder is refused whole rather than half taken.
#include "base/font_rendering_record.h"
#include "tests/support/test_registry.h"

#include <QTest>

namespace {

// Builds a record that exercises the format's edges. A watched name holds a byte above ASCII, a
// space, a line feed and a literal %20. A family holds markup characters and a control byte. The
// pixel size is 4096, the largest accepted, as the 4097 row shows. The values mix numbers with
// std::nullopt.
FontRenderingRecord sample()
{
    FontRenderingRecord record;
    record.setting = "0123456789abcdef";
    record.watchedState = "fedcba9876543210";
    record.watched = {"/etc/fonts/fonts.conf", "/home/user/.config/fontconfig/fonts.conf",
                      "/home/us\xe9r/odd name\n%20/fonts.conf"};
    const FaceRendering bold{.family = "Liberation Sans", .style = "Bold", .pixelSize = 13,
                             .values = {1, 1, 0, 1, 1, std::nullopt, 1, std::nullopt}};
    const FaceRendering regular{.family = "Fam<&>ily\x01", .style = "Regular", .pixelSize = 4096,
                                .values = {0, 3, 1, 3, 0, 5, 0, 1}};
    record.faces = {bold, regular};
    return record;
}

// The sample as written, with one line replaced.
QByteArray withLine(int index, const QByteArray &line)
{
    // The written text ends in a line feed, so the split leaves an empty last element and the join
    // puts that final line feed back. Index 0 is the first line, the one the another-format row
    // replaces.
    QList<QByteArray> lines = QByteArray::fromStdString(formatFontRenderingRecord(sample())).split('\n');
    lines[index] = line;
    return lines.join('\n');
}

} // namespace

class FontRenderingRecordTest : public QObject {
    Q_OBJECT

private slots:
    void readsBackWhatItWrote()
    {
        const std::string text = formatFontRenderingRecord(sample());
        const std::optional<FontRenderingRecord> read = parseFontRenderingRecord(text);
        QVERIFY(read.has_value());
        // Checks both directions: the parsed record equals the sample, and formatting it again
        // gives the very same bytes.
        QVERIFY(*read == sample());
        QCOMPARE(formatFontRenderingRecord(*read), text);
    }

    void refusesWhatItDidNotWrite_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Every refused row starts from the real output and changes one thing, so each refusal
        // comes from that one change.
        const QByteArray written = QByteArray::fromStdString(formatFontRenderingRecord(sample()));
        QTest::newRow("empty") << QByteArray();
        // chopped(1) removes only the final line feed, so a record must end in one.
        QTest::newRow("without its last line feed") << written.chopped(1);
        QTest::newRow("another format") << withLine(0, "font rendering record 2");
        QTest::newRow("CR LF") << QByteArray(written).replace("\n", "\r\n");
        QTest::newRow("no setting") << withLine(1, "watch %2Fetc");
        QTest::newRow("two settings") << withLine(3, "setting 0123");
        QTest::newRow("a setting not a digest") << withLine(1, "setting 0123ABCD");
        QTest::newRow("an unknown line") << withLine(3, "font Liberation%20Sans");
        QTest::newRow("an empty line") << withLine(3, "");
        QTest::newRow("a raw space in a name") << withLine(3, "watch /etc/fonts/a b");
        QTest::newRow("an encoded NUL in a name") << withLine(3, "watch %2Fetc%00x");
        QTest::newRow("a raw byte above ASCII") << withLine(3, "watch /etc/\xe9");
        // A face line carries family, style and pixel size, then exactly eight values, with '-'
        // written for an absent one as in the sample's Bold face. Seven values here and nine in
        // the next row are both refused.
        QTest::newRow("a face short of a value") << withLine(6, "face A B 13 1 1 0 1 1 - 1");
        QTest::newRow("a face with a value too many") << withLine(6, "face A B 13 1 1 0 1 1 - 1 - 0");
        // The first value takes only 0 or 1; the second takes 3 in the sample but not 65.
        QTest::newRow("a boolean of 2") << withLine(6, "face A B 13 2 1 0 1 1 - 1 -");
        QTest::newRow("a negative value") << withLine(6, "face A B 13 1 -1 0 1 1 - 1 -");
        QTest::newRow("an integer too large") << withLine(6, "face A B 13 1 65 0 1 1 - 1 -");
        // Pixel sizes run from 1 to 4096.
        QTest::newRow("pixel size 0") << withLine(6, "face A B 0 1 1 0 1 1 - 1 -");
        QTest::newRow("pixel size too large") << withLine(6, "face A B 4097 1 1 0 1 1 - 1 -");
        QTest::newRow("a number with a sign") << withLine(6, "face A B +13 1 1 0 1 1 - 1 -");
        QTest::newRow("two spaces") << withLine(6, "face A  B 13 1 1 0 1 1 - 1 -");
        // Appending MaxFontRenderingRecordBytes bytes makes the total exceed that limit, whatever
        // the written length was.
        QTest::newRow("larger than a record") << written + QByteArray(MaxFontRenderingRecordBytes, 'x') + "\n";
    }

    void refusesWhatItDidNotWrite()
    {
        QFETCH(QByteArray, bytes);
        // The view is given the size explicitly, so every byte of the row reaches the parser.
        QVERIFY(!parseFontRenderingRecord(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
    }

    void holdsOnlyWhatARecordNeeds()
    {
        // More faces than any program's windows use: a crafted file, not
        // something to build a configuration from.
        FontRenderingRecord record = sample();
        // 257 faces are refused and 256 accepted, which pins the limit at exactly 256.
        record.faces.assign(257, record.faces.front());
        QVERIFY(!parseFontRenderingRecord(formatFontRenderingRecord(record)));
        record.faces.resize(256);
        QVERIFY(parseFontRenderingRecord(formatFontRenderingRecord(record)));
    }
};

REGISTER_TEST(FontRenderingRecordTest)
#include "font_rendering_record_test.moc"
