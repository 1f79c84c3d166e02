/*
 * Writes install.ini into the release folder, builds the windows, and checks how the file's first
 * six lines reach the main window: five captions, the base path and the archive path, and the
 * default name in the new-folder dialog. In the cases shown, a line ends at CR LF or at a lone CR,
 * a Ctrl-Z ends the file, blanks are kept and any line after the sixth is ignored. A file that
 * cannot be read is reported during creation, and every caption keeps its design-time text.
 */
#include "destination/new_folder_dialog.h"
#include "launcher/main_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/window_test.h"

#include <QTest>

using Captions = QStringList; // Label1, Label2, Label5, Label6, Label7 and the archive's name

class SettingsTest : public WindowTest {
    Q_OBJECT

    static Captions shownCaptions()
    {
        // Caption() gives a std::string; converting it lets the result compare directly with the
        // QString captions in the data rows.
        auto s = [](const TLabel *label) { return QString::fromStdString(label->Caption()); };
        return {s(Form1->Label1), s(Form1->Label2), s(Form1->Label5), s(Form1->Label6), s(Form1->Label7)};
    }

private slots:
    void sixLinesFillTheMainWindow_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Captions>("captions");
        QTest::addColumn<QString>("archive");

        QTest::newRow("CR LF") << QByteArray("Title\r\nSub\r\ninfo.nfo\r\nfile_id.diz\r\nGame\r\ngame.rar\r\n")
                               << Captions{"Title", "Sub", "info.nfo", "file_id.diz", "Game"} << "game.rar";
        QTest::newRow("CR alone") << QByteArray("Title\rSub\rinfo.nfo\rfile_id.diz\rGame\rgame.rar")
                                  << Captions{"Title", "Sub", "info.nfo", "file_id.diz", "Game"} << "game.rar";
        // A lone LF does not end a line, so all three names go into the first caption, LFs
        // included, and the archive name stays empty.
        QTest::newRow("LF alone is one line") << QByteArray("Title\nSub\ninfo.nfo\n")
                                              << Captions{"Title\nSub\ninfo.nfo\n", "", "", "", ""} << "";
        // The \x1a byte (Ctrl-Z) stops reading in the middle of a line: "in" becomes the third
        // line and nothing after it is read, so the later captions and the archive stay empty.
        QTest::newRow("Ctrl-Z before the end") << QByteArray("Title\r\nSub\r\nin\x1a" "fo\r\nx\r\n")
                                               << Captions{"Title", "Sub", "in", "", ""} << "";
        // A last line with no line end after it is still taken.
        QTest::newRow("short file") << QByteArray("Title\r\nSub")
                                    << Captions{"Title", "Sub", "", "", ""} << "";
        QTest::newRow("empty file") << QByteArray() << Captions{"", "", "", "", ""} << "";
        QTest::newRow("blanks kept") << QByteArray(" T \r\n\tS\r\n a.nfo\r\nb.diz \r\n G \r\n x.rar \r\n")
                                     << Captions{" T ", "\tS", " a.nfo", "b.diz ", " G "} << " x.rar ";
        // Only six lines are read: the sixth names the archive, and the seventh reaches no
        // caption.
        QTest::newRow("seventh line ignored") << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n")
                                              << Captions{"1", "2", "3", "4", "5"} << "6";
        // The sixth line is appended to the base path as it stands, so a full path gives the base
        // path followed by "/tmp/a.rar".
        QTest::newRow("full path still gets the base path") << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n/tmp/a.rar\r\n")
                                                            << Captions{"1", "2", "3", "4", "5"} << "/tmp/a.rar";
        const QString longLine(1000, 'L');
        QTest::newRow("long line arrives whole") << (longLine.toLatin1() + "\r\n")
                                                 << Captions{longLine, "", "", "", ""} << "";
    }

    void sixLinesFillTheMainWindow()
    {
        QFETCH(QByteArray, file);
        QFETCH(Captions, captions);
        QFETCH(QString, archive);
        // The file must exist before createWindows, because it is read while the windows are
        // built.
        release->write("install.ini", file.toStdString());
        createWindows();

        QCOMPARE(windows->boxes.shown, ShownBoxes{});
        QCOMPARE(shownCaptions(), captions);
        const std::string basePath = release->path() + "/";
        QCOMPARE(Form1->Label9->Caption(), basePath);
        QCOMPARE(Form1->Label8->Caption(), basePath + archive.toStdString());
        // The fifth line ("Game" in the first rows) becomes both Label7's caption and the
        // new-folder dialog's starting text.
        QCOMPARE(QString::fromStdString(Form3->Edit1->Text()), captions[4]);
        // The other windows read them back by what they are.
        QCOMPARE(Form1->BasePath(), basePath);
        QCOMPARE(Form1->ArchivePath(), basePath + archive.toStdString());
        QCOMPARE(QString::fromStdString(Form1->NewFolderName()), captions[4]);
    }

    void anUnreadableFileIsReportedBeforeAnyWindowShows_data()
    {
        QTest::addColumn<bool>("asFolder");
        QTest::addColumn<QString>("report");
        QTest::newRow("missing") << false << "File not found.";
        QTest::newRow("a folder in its place") << true << "File access denied.";
    }

    void anUnreadableFileIsReportedBeforeAnyWindowShows()
    {
        QFETCH(bool, asFolder);
        QFETCH(QString, report);
        // A folder named install.ini exists but cannot be read as a file. This produces the
        // access-denied report instead of not-found.
        if (asFolder)
            release->makeFolder("install.ini");
        createWindows();
        QCOMPARE(windows->boxes.shown, ShownBoxes{errorReport(report.toStdString())});
        QVERIFY(!Form1->Visible()); // the report came during creation, before the loop shows it

        // Nothing was read, so each label keeps its design-time caption, and the new-folder field
        // keeps Label7's.
        QCOMPARE(shownCaptions(), (Captions{"TITLEMAIN", "TITLESUB", "quenvale.nfo", "file_id.diz", "Label7"}));
        QCOMPARE(Form1->Label8->Caption(), std::string("Label8"));
        QCOMPARE(Form1->Label9->Caption(), std::string("Label9"));
        QCOMPARE(Form3->Edit1->Text(), std::string("Label7"));
    }

    void theBasePathHasOneSeparatorAlways_data()
    {
        QTest::addColumn<QString>("startupFolder");
        QTest::addColumn<QString>("basePath");
        // basePathOf appends one "/" to the folder as given, so the root "/" becomes "//".
        QTest::newRow("root") << "/" << "//";
        QTest::newRow("folder") << "/media/cdrom" << "/media/cdrom/";
    }

    void theBasePathHasOneSeparatorAlways()
    {
        QFETCH(QString, startupFolder);
        QFETCH(QString, basePath);
        QCOMPARE(QString::fromStdString(basePathOf(startupFolder.toStdString())), basePath);
    }
};

REGISTER_TEST(SettingsTest)
#include "settings_test.moc"
