/*
 * Checks the text-file type's line reader against raw bytes written to a scratch file, and checks
 * how system error numbers map to the program's I/O codes and messages. Each data-driven slot
 * fills a table in its _data twin, and QTest runs the body once per row, fetching the columns by
 * name. The reading tests open the file, call Reset, then call ReadLn repeatedly, reading
 * LastLineEnd after each ReadLn, so that order is part of what they check. Failures surface as
 * EInOutError, which carries ErrorCode and a message from what().
 */
#include "base/io_error.h"
#include "base/text_file.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_registry.h"

#include <QTest>
#include <cerrno>
#include <sys/stat.h>

using Lines = std::vector<std::string>;
// QTest columns can only hold registered types, so the vector of lines and the vector of line ends
// are declared as metatypes here.
Q_DECLARE_METATYPE(Lines)
using Ends = std::vector<LineEnd>;
Q_DECLARE_METATYPE(Ends)

class TextFileTest : public QObject {
    Q_OBJECT

private slots:
    void readsLinesTheClassicWay_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Lines>("expected"); // the first lines read, past the end included
        QTest::addColumn<Ends>("ends");      // how each of them ended

        // Short local names keep each row on one line; NoLine is what a read past the end of the
        // text reports.
        const LineEnd crLf = LineEnd::CrLf, cr = LineEnd::Cr, ctrlZ = LineEnd::CtrlZ, fileEnd = LineEnd::FileEnd,
                      none = LineEnd::NoLine;
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << Lines{"one", "two", ""} << Ends{crLf, crLf, none};
        QTest::newRow("CR alone") << QByteArray("one\rtwo\r") << Lines{"one", "two", ""} << Ends{cr, cr, none};
        // A bare LF is no line end: it stays in the text, so the whole file comes back as one line
        // ended by the file's end.
        QTest::newRow("LF belongs to the line") << QByteArray("one\ntwo\nthree") << Lines{"one\ntwo\nthree", ""}
                                                << Ends{fileEnd, none};
        // After "a" and CR LF, the LF that follows starts the next line's text, and that line then
        // ends at the lone CR.
        QTest::newRow("LF after text after CR") << QByteArray("a\r\n\nb\r") << Lines{"a", "\nb", ""}
                                                << Ends{crLf, cr, none};
        QTest::newRow("last line without end") << QByteArray("one\r\ntwo") << Lines{"one", "two", ""}
                                               << Ends{crLf, fileEnd, none};
        // Everything from the Ctrl-Z on is ignored: the line before it comes back as "tw", and
        // every later read gives an empty line ended by Ctrl-Z, never NoLine.
        QTest::newRow("Ctrl-Z ends the text") << QByteArray("one\r\ntw\x1ao\r\nthree\r\n")
                                              << Lines{"one", "tw", "", ""} << Ends{crLf, ctrlZ, ctrlZ, ctrlZ};
        QTest::newRow("Ctrl-Z first") << QByteArray("\x1a" "one\r\n") << Lines{"", ""} << Ends{ctrlZ, ctrlZ};
        QTest::newRow("Ctrl-Z after CR") << QByteArray("one\r\x1a") << Lines{"one", ""} << Ends{cr, ctrlZ};
        // An empty file gives empty lines with NoLine from the very first read.
        QTest::newRow("empty file") << QByteArray() << Lines{"", "", ""} << Ends{none, none, none};
        QTest::newRow("blanks kept") << QByteArray("  both  \r\n\t\r\n") << Lines{"  both  ", "\t"}
                                     << Ends{crLf, crLf};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\nx") << Lines{"", "", "x"} << Ends{crLf, crLf, fileEnd};
        // The length 5 keeps the zero byte inside the QByteArray, and the std::string built with
        // length 3 keeps it in the expected line.
        QTest::newRow("zero byte kept") << QByteArray("a\0b\r\n", 5) << Lines{std::string("a\0b", 3)} << Ends{crLf};
        QTest::newRow("long line") << QByteArray(300000, 'x').append("\r\ny") << Lines{std::string(300000, 'x'), "y"}
                                   << Ends{crLf, fileEnd};
        // A line end split across the reader's buffer boundary.
        QTest::newRow("CR LF across buffers") << QByteArray(256 * 1024 - 1, 'x').append("\r\ny")
                                              << Lines{std::string(256 * 1024 - 1, 'x'), "y", ""}
                                              << Ends{crLf, fileEnd, none};
        // The CR fills the last byte of a 256 KiB stretch, so whether an LF follows is only known
        // from the next buffer; here a 'y' follows, so the end is a lone CR.
        QTest::newRow("CR alone at a buffer's end") << QByteArray(256 * 1024 - 1, 'x').append("\ry")
                                                    << Lines{std::string(256 * 1024 - 1, 'x'), "y"}
                                                    << Ends{cr, fileEnd};
    }

    void readsLinesTheClassicWay()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Lines, expected);
        QFETCH(Ends, ends);
        ScratchFolder folder;
        folder.write("text", bytes.toStdString());

        TTextFile file(folder.file("text"));
        file.Reset();
        Lines read;
        Ends ended;
        // Exactly as many reads as expected lines are made, and Eof must hold afterwards, so reads
        // past the end must keep returning lines rather than fail.
        for (std::size_t i = 0; i < expected.size(); ++i) {
            read.push_back(file.ReadLn());
            ended.push_back(file.LastLineEnd());
        }
        QVERIFY(file.Eof());
        file.Close();
        QCOMPARE(read, expected);
        QVERIFY(ended == ends);
    }

    void eofComesAfterTheLastLine()
    {
        ScratchFolder folder;
        folder.write("text", "a\r\nb\r\n");
        TTextFile file(folder.file("text"));
        file.Reset();
        Lines read;
        // Eof turns true right after the last line is read, not after one more empty read, so this
        // loop collects exactly "a" and "b" with no trailing empty line.
        while (!file.Eof())
            read.push_back(file.ReadLn());
        QCOMPARE(read, (Lines{"a", "b"}));
    }

    void failingStepsRaiseTheirCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Names are relative to the scratch folder; in these rows code 2 goes with "File not
        // found", 3 with "Invalid filename" and 5 with "File access denied".
        QTest::newRow("missing") << "missing.ini" << 2 << "File not found";
        QTest::newRow("missing folder on the way") << "nowhere/x.ini" << 2 << "File not found";
        QTest::newRow("file used as a folder") << "plain/x.ini" << 3 << "Invalid filename";
        // Opening a folder as a text file gives code 5, the code the errno table below gives
        // EISDIR.
        QTest::newRow("a folder") << "folder" << 5 << "File access denied";
        QTest::newRow("broken link") << "dangling" << 2 << "File not found";
        // Three hundred characters exceed the longest name a single Linux path component may have,
        // so the open fails with ENAMETOOLONG, code 3.
        QTest::newRow("name too long") << QString(300, 'n') << 3 << "Invalid filename";
    }

    void failingStepsRaiseTheirCode()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(QString, message);
        ScratchFolder folder;
        folder.write("plain", "x");
        folder.makeFolder("folder");
        // The link's target is never created, so opening the link fails with ENOENT.
        QVERIFY(::symlink("no-such-target", folder.file("dangling").c_str()) == 0);

        // The constructor, Reset or ReadLn may each raise; the test only demands that one of them
        // does before the loop ends.
        try {
            TTextFile file(folder.file(name.toStdString()));
            file.Reset();
            while (!file.Eof())
                file.ReadLn();
            QFAIL("no error raised");
        } catch (const EInOutError &error) {
            QCOMPARE(error.ErrorCode, code);
            QCOMPARE(QString::fromStdString(error.what()), message);
        }
    }
};

class IoErrorTest : public QObject {
    Q_OBJECT

private slots:
    void errnoMapsToTheProgramsCodes_data()
    {
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("ENOENT") << ENOENT << 2 << "File not found";
        QTest::newRow("ENOTDIR") << ENOTDIR << 3 << "Invalid filename";
        QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << 3 << "Invalid filename";
        QTest::newRow("ELOOP") << ELOOP << 3 << "Invalid filename";
        QTest::newRow("EMFILE") << EMFILE << 4 << "Too many open files";
        QTest::newRow("ENFILE") << ENFILE << 4 << "Too many open files";
        QTest::newRow("EACCES") << EACCES << 5 << "File access denied";
        QTest::newRow("EPERM") << EPERM << 5 << "File access denied";
        QTest::newRow("EROFS") << EROFS << 5 << "File access denied";
        QTest::newRow("EISDIR") << EISDIR << 5 << "File access denied";
        QTest::newRow("ENOSPC") << ENOSPC << 101 << "Disk full";
        QTest::newRow("EDQUOT") << EDQUOT << 101 << "Disk full";
        QTest::newRow("ENOMEDIUM") << ENOMEDIUM << 21 << "I/O error 21";
        QTest::newRow("ENXIO") << ENXIO << 21 << "I/O error 21";
        // Other errno values keep their number, whatever the table says of it.
        QTest::newRow("EIO is 5 but no access error") << EIO << EIO << "I/O error 5";
        // ENETUNREACH has the same number as the disk-full code, yet it keeps its number with the
        // generic message, so the mapping goes by errno value, not by coincident codes.
        QTest::newRow("ENETUNREACH is 101 but no full disk") << ENETUNREACH << 101 << "I/O error 101";
        // EBUSY has no entry, so the code is the errno value itself and the message is "I/O error"
        // followed by that number.
        QTest::newRow("EBUSY") << EBUSY << EBUSY << QString("I/O error %1").arg(EBUSY);
    }

    void errnoMapsToTheProgramsCodes()
    {
        QFETCH(int, err);
        QFETCH(int, code);
        QFETCH(QString, message);
        // fromErrno builds the exception and returns it without throwing, so its fields can be
        // checked directly.
        const EInOutError error = EInOutError::fromErrno(err);
        QCOMPARE(error.ErrorCode, code);
        QCOMPARE(QString::fromStdString(error.what()), message);
    }

    void fixedMessagesByCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Codes 100 and 106 have fixed texts; any other code, such as 32, falls back to "I/O
        // error" and the number.
        QTest::newRow("100") << 100 << "Read beyond end of file";
        QTest::newRow("106") << 106 << "Invalid numeric input";
        QTest::newRow("other") << 32 << "I/O error 32";
    }

    void fixedMessagesByCode()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QCOMPARE(QString::fromStdString(ioErrorMessage(code)), message);
    }
};

REGISTER_TEST(TextFileTest)
REGISTER_TEST(IoErrorTest)
#include "text_file_test.moc"
