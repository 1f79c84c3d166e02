/*
 * Drives the installer's folder chooser (Form2), its new-folder dialog (Form3) and the main window
 * (Form1) with simulated clicks and keys on a real scratch tree. It checks the folder the list
 * shows, its lines and selection, the drive list, the process's current directory and the message
 * boxes raised. init writes settings, builds the tree and opens the chooser by clicking Install,
 * so every ChooserTest slot starts from the start-up folder's lines. Tests that need a separate
 * volume mount tmpfs through TmpfsMount and are skipped where mounting is refused. The smaller
 * classes check the new-folder path helpers, the offered name without settings, and a start in a
 * removed folder.
 */
#include "base/paths.h"
#include "destination/folder_chooser.h"
#include "destination/new_folder_dialog.h"
#include "launcher/main_window.h"
#include "progress/progress_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/window_test.h"
#include "toolkit/folder_lists.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>
#include <QLocale>
#include <cerrno>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Paths = QStringList;

// Each item is decoded as UTF-8, the way fromStdString reads it; names that are not valid UTF-8
// lose their bytes here, so those tests use fromBytes instead.
QStringList toList(const std::vector<std::string> &items)
{
    QStringList list;
    for (const std::string &item : items)
        list << QString::fromStdString(item);
    return list;
}

// "/" and every folder down to `folder`.
Paths pathDownTo(const QString &folder)
{
    // For "/a/b" this gives "/", "/a" and "/a/b"; SkipEmptyParts drops the empty piece before the
    // leading slash, so "/" is not listed twice.
    Paths paths{"/"};
    QString path;
    for (const QString &name : folder.split('/', Qt::SkipEmptyParts)) {
        path += "/" + name;
        paths << path;
    }
    return paths;
}

// A tmpfs volume mounted on a folder while the object lives; taken off even
// when a check fails, so the scratch folder can go.
class TmpfsMount {
public:
    // A failed mount is only recorded, not raised; callers check mounted() through MOUNT_OR_SKIP.
    TmpfsMount(const std::string &at, unsigned long flags = 0, const char *options = nullptr)
        : at_(at)
        , mounted_(::mount("tmpfs", at.c_str(), "tmpfs", flags, options) == 0)
    {
    }
    ~TmpfsMount() { detach(); }
    // Copies are deleted so that two objects never unmount the same place.
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool mounted() const { return mounted_; }
    // As a stick pulled out: gone from the tree at once, whoever is in it.
    void detach()
    {
        // The lazy unmount succeeds even while the test process's current directory lies on the
        // volume, which happens whenever the chooser opens a folder there.
        if (mounted_)
            (void)::umount2(at_.c_str(), MNT_DETACH);
        // The flag is cleared so the destructor does not unmount a second volume mounted later at
        // the same path.
        mounted_ = false;
    }

private:
    std::string at_;
    bool mounted_;
};

// This is a macro rather than a function because QSKIP returns from the function it is written in,
// so it has to end the test slot itself.
#define MOUNT_OR_SKIP(mount)                                                                                 \
    if (!(mount).mounted())                                                                                  \
        QSKIP("mounting is not allowed here");

// Latin-1 maps each byte to exactly one character, so any byte string, UTF-8 or not, survives the
// conversion and compares exactly.
QStringList fromBytes(const std::vector<std::string> &items)
{
    QStringList list;
    for (const std::string &item : items)
        list << QString::fromLatin1(QByteArray::fromStdString(item));
    return list;
}

// Makes a folder and the ones on the way, by their bytes: Qt's own calls
// would pass names through UTF-8.
void makeRawFolders(const std::string &path)
{
    // The search starts at 1 so the leading slash is not taken as a folder to make; failures on
    // the way are ignored because most of these folders exist already.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        (void)::mkdir(path.substr(0, slash).c_str(), 0777);
    // An existing folder is accepted; any other failure of the last mkdir aborts the run through
    // qFatal.
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        qFatal("cannot make %s", path.c_str());
}

// The inode of a folder: the same folder whatever its path now is.
ino_t inodeOf(const std::string &path)
{
    struct stat info;
    // A path that cannot be stat'ed gives 0.
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

// The chooser on a real folder tree: the start-up folder with a few
// sub-folders, a hidden one and a file.
class ChooserTest : public WindowTest {
    Q_OBJECT

    QString start;

    // The cast relies on the folder list's widget being a QListWidget, which the tests need for
    // item geometry and texts.
    static QListWidget *folderList() { return static_cast<QListWidget *>(Form2->DirectoryListBox1->Widget()); }

    static int lineOf(const QString &path)
    {
        // indexOf gives -1 for a path that is not listed, and the tests compare against it with >
        // and >=.
        return toList(Form2->DirectoryListBox1->LinePaths()).indexOf(path);
    }

    // The centre of a line, in the chooser window's coordinates.
    static QPoint pointOfLine(int line)
    {
        QListWidget *list = folderList();
        const QRect rect = list->visualItemRect(list->item(line));
        return list->viewport()->mapTo(Form2->Handle(), rect.center());
    }

    static QString shownFolder() { return QString::fromStdString(Form2->DirectoryListBox1->Directory()); }
    static QString currentFolder() { return QString::fromStdString(currentDirectory()); }

    void openLine(int line, bool byKeyboard)
    {
        // By keyboard, a single click first selects the line without opening it, and Return then
        // opens the selection.
        if (byKeyboard) {
            click(Form2, pointOfLine(line));
            QTest::keyClick(windowOf(Form2), Qt::Key_Return);
        } else {
            doubleClick(Form2, pointOfLine(line));
        }
    }

    void makeFolderNamed(const QString &name)
    {
        // Form3 must already be visible right after the click; showAndWait then lets it finish
        // appearing before keys are sent to it.
        click(Form2->Label3); // "makedir"
        QVERIFY(Form3->Visible());
        showAndWait(Form3);
        QWidget *edit = Form3->Edit1->Widget();
        edit->setFocus();
        // Ctrl+A and Delete clear the offered name, so an empty name leaves the field empty.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, name);
        click(Form3->Label2); // "ok"
    }

    // The lines are read from the disk when the folder is opened again.
    void readLinesAgain()
    {
        // This relies on the "apps" folder made by init. Leaving the start folder and coming back
        // makes the list read the disk again, so folders made since then show up.
        openLine(lineOf(start + "/apps"), false);
        openLine(lineOf(start), false);
        QCOMPARE(shownFolder(), start);
    }

    // Drops the drive list down (which reads the volumes again), walks to
    // the volume's line with the arrow keys and takes it with Enter.
    static void pickLine(int line)
    {
        auto *combo = static_cast<QComboBox *>(Form2->DriveComboBox1->Widget());
        // Clicking the combo opens its popup, and Home puts the highlight on the first line, so
        // the number of Down presses equals the line index.
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView *view = combo->view();
        QVERIFY(view->isVisible());
        QTest::keyClick(view, Qt::Key_Home);
        for (int i = 0; i < line; ++i)
            QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        // The popup must close on Return, which shows the pick was taken.
        QVERIFY(!view->isVisible());
    }

    static void pickVolume(const std::string &mountPoint)
    {
        // The lookup matches the whole line text, so only volumes whose line is the bare mount
        // point can be picked this way.
        Form2->DriveComboBox1->Reload();
        const int line = toList(Form2->DriveComboBox1->LineTexts()).indexOf(QString::fromStdString(mountPoint));
        QVERIFY(line >= 0);
        pickLine(line);
    }

private slots:
    void init()
    {
        WindowTest::init();
        // The new-folder dialog takes its offered name from these settings;
        // cancelMakesNothingAndTheNameStays relies on "NewGame".
        writeSettings({.newFolderName = "NewGame"});
        // ".hidden", the file and "beta/inner" show what the list leaves out: the first visit
        // lists no hidden folders, no files and no folders two levels down.
        for (const char *folder : {"Games", "apps", "Zeta", "beta", ".hidden", "beta/inner"})
            release->makeFolder(folder);
        release->write("notes.txt", "x");
        start = QString::fromStdString(release->path());
        startAtMainWindow();
        click(Form1->Label4); // "Install"
        showAndWait(Form2);
    }

    void theFirstVisitShowsTheStartupFolder()
    {
        QCOMPARE(shownFolder(), start);
        // The sub-folders follow the path lines in case-insensitive order: apps, beta, Games,
        // Zeta.
        const Paths expected = pathDownTo(start) + Paths{start + "/apps", start + "/beta", start + "/Games", start + "/Zeta"};
        QCOMPARE(toList(Form2->DirectoryListBox1->LinePaths()), expected);
        QCOMPARE(Form2->DirectoryListBox1->SelectedLine(), lineOf(start));
    }

    void aSingleClickOnlySelects()
    {
        click(Form2, pointOfLine(lineOf(start + "/Games")));
        QCOMPARE(Form2->DirectoryListBox1->SelectedLine(), lineOf(start + "/Games"));
        // Down moves the selection but opens nothing, so the shown folder stays the start folder.
        QTest::keyClick(windowOf(Form2), Qt::Key_Down);
        QCOMPARE(shownFolder(), start);
        // Ok accepts the shown folder, not the selected line: the next window opens with the
        // current directory unchanged.
        click(Form2->Label1); // "ok"
        QVERIFY(Form4->Visible());
        QVERIFY(!Form2->Visible());
        QCOMPARE(currentFolder(), start);
    }

    void openingALineMakesItTheCurrentDirectory_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::addColumn<QString>("line"); // relative to the start-up folder; "/" for the root
        QTest::addColumn<QString>("opened");
        for (const bool keyboard : {false, true}) {
            const char *how = keyboard ? "Enter" : "double-click";
            QTest::addRow("%s on a sub-folder", how) << keyboard << "Games" << "Games";
            // "" names the start folder's own line, and ".." names its parent on the path.
            QTest::addRow("%s on the own line", how) << keyboard << "" << "";
            QTest::addRow("%s on a folder on the path", how) << keyboard << ".." << "..";
            QTest::addRow("%s on the root line", how) << keyboard << "/" << "/";
        }
    }

    void openingALineMakesItTheCurrentDirectory()
    {
        QFETCH(bool, byKeyboard);
        QFETCH(QString, line);
        QFETCH(QString, opened);
        auto pathOf = [&](const QString &relative) {
            // "/" needs its own case, because start + "//" would clean back to start itself.
            if (relative == "/") return QString("/");
            // cleanPath turns "start/.." into the parent and "start/" into start.
            return QDir::cleanPath(start + "/" + relative);
        };
        openLine(lineOf(pathOf(line)), byKeyboard);
        const QString expected = pathOf(opened);
        QCOMPARE(shownFolder(), expected);
        QCOMPARE(currentFolder(), expected);
        QCOMPARE(Form2->DirectoryListBox1->SelectedLine(), lineOf(expected));
        // Opening an existing folder raises no message box.
        QCOMPARE(windows->boxes.shown, ShownBoxes{});
        if (expected == "/")
            QCOMPARE(toList(Form2->DirectoryListBox1->LinePaths()).first(), QString("/"));
    }

    void aRemovedFolderIsReportedAndTheLinesStay()
    {
        const QStringList before = toList(Form2->DirectoryListBox1->LinePaths());
        // The folder is removed after the lines were read, so its line is still there to be
        // opened.
        QVERIFY(QDir(start + "/beta").removeRecursively());
        openLine(lineOf(start + "/beta"), false);
        QCOMPARE(windows->boxes.shown, ShownBoxes{errorReport("File not found.")});
        QCOMPARE(toList(Form2->DirectoryListBox1->LinePaths()), before);
        QCOMPARE(shownFolder(), start);
        QCOMPARE(currentFolder(), start);
    }

    void cancelKeepsTheFolderForTheNextVisit()
    {
        openLine(lineOf(start + "/apps"), false);
        click(Form2->Label2); // "cancel"
        // Cancel re-enables the main window and leaves the current directory where the list last
        // was, so the next visit resumes there.
        QVERIFY(Form1->Enabled());
        QVERIFY(!Form2->Visible());
        QCOMPARE(currentFolder(), start + "/apps");
        click(Form1->Label4);
        QVERIFY(Form2->Visible());
        QCOMPARE(shownFolder(), start + "/apps");
    }

    void makedirMakesAndOpensTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("opened"); // relative to the start-up folder
        QTest::addColumn<bool>("made");
        QTest::newRow("new name") << "NewGame" << "NewGame" << true;
        QTest::newRow("existing folder") << "Games" << "Games" << false;
        // An empty name and the name of an existing file make nothing, raise no box and keep the
        // start folder shown; an existing folder's name simply opens that folder.
        QTest::newRow("empty name") << "" << "" << false;
        QTest::newRow("an existing file's name") << "notes.txt" << "" << false;
        // Stars and question marks are taken literally, and blanks are not trimmed.
        QTest::newRow("a star is an ordinary character") << "a*b" << "a*b" << true;
        QTest::newRow("so is a question mark") << "a?" << "a?" << true;
        QTest::newRow("blanks kept") << " spaced " << " spaced " << true;
    }

    void makedirMakesAndOpensTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, opened);
        QFETCH(bool, made);
        // Hidden entries are counted too, so when made is true exactly one new entry, the new
        // folder, may appear.
        const QStringList before = QDir(start).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        makeFolderNamed(name);
        const QString expected = opened.isEmpty() ? start : start + "/" + opened;
        QCOMPARE(windows->boxes.shown, ShownBoxes{});
        QVERIFY(!Form3->Visible());
        QVERIFY(Form2->Visible());
        QCOMPARE(shownFolder(), expected);
        QCOMPARE(currentFolder(), expected);
        const QStringList after = QDir(start).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QCOMPARE(after.size(), before.size() + (made ? 1 : 0));
    }

    void makedirWithAMissingParentIsReported()
    {
        // With the parent missing, the make fails with "File not found.". The dialog stays open
        // with the typed text and the chooser stays hidden behind it; cancel brings the chooser
        // back at the start folder.
        makeFolderNamed("missing/child");
        QCOMPARE(windows->boxes.shown, ShownBoxes{errorReport("File not found.")});
        QVERIFY(Form3->Visible());
        QVERIFY(!Form2->Visible());
        QCOMPARE(Form3->Edit1->Text(), std::string("missing/child"));
        QCOMPARE(shownFolder(), start);
        QCOMPARE(currentFolder(), start);
        click(Form3->Label3); // "cancel"
        QVERIFY(Form2->Visible());
        QCOMPARE(shownFolder(), start);
    }

    // The report gives the make-directory call's own reason.
    void makedirOnAReadOnlyOrFullVolumeIsReported_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("report");
        // A read-only mount makes the make fail with EROFS, which maps to "File access denied".
        QTest::newRow("read-only") << true << "" << "File access denied.";
        // With nr_inodes=1 the volume's own root uses the only inode, so making a folder fails
        // with ENOSPC, which maps to "Disk full".
        QTest::newRow("full: no inode left") << false << "nr_inodes=1" << "Disk full.";
    }

    void makedirOnAReadOnlyOrFullVolumeIsReported()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, options);
        QFETCH(QString, report);
        release->makeFolder("disc");
        const std::string disc = release->file("disc");
        const QByteArray mountOptions = options.toLatin1();
        // The flags and options go straight to mount(2); a null options pointer mounts with the
        // tmpfs defaults.
        const TmpfsMount volume(disc, readOnly ? MS_RDONLY : 0, options.isEmpty() ? nullptr : mountOptions.constData());
        MOUNT_OR_SKIP(volume);
        // An existing folder's name opens that folder, which moves the chooser onto the mounted
        // volume.
        makeFolderNamed("disc"); // opens the mounted volume
        QCOMPARE(shownFolder(), QString::fromStdString(disc));
        makeFolderNamed("Game");
        QCOMPARE(windows->boxes.shown, ShownBoxes{errorReport(report.toStdString())});
        QVERIFY(Form3->Visible());
        QCOMPARE(Form3->Edit1->Text(), std::string("Game"));
        QCOMPARE(currentFolder(), QString::fromStdString(disc));
        click(Form3->Label3); // "cancel"
        QCOMPARE(shownFolder(), QString::fromStdString(disc));
    }

    // A folder made after start-up, before the chooser is first shown, is
    // among its lines; the main window's hidden list reads no lines at all.
    void theLinesAreReadWhenTheChooserIsFirstShown()
    {
        // The windows made by init are destroyed, so this slot creates them itself after the first
        // folder exists.
        windows.reset();
        release->makeFolder("later-not-yet");
        createWindows();
        // Right after creation neither list has read any lines, although Form1's list already
        // knows its folder.
        QVERIFY(Form1->DirectoryListBox1->LinePaths().empty());
        QVERIFY(Form2->DirectoryListBox1->LinePaths().empty());
        QCOMPARE(QString::fromStdString(Form1->DirectoryListBox1->Directory()), start);
        release->makeFolder("made-before-install");
        showAndWait(Form1);
        click(Form1->Label4); // "Install"
        showAndWait(Form2);
        // Both folders are listed, the one made before the windows and the one made after, so the
        // lines come from the disk when the chooser is first shown.
        QVERIFY(lineOf(start + "/made-before-install") > lineOf(start));
        QVERIFY(lineOf(start + "/later-not-yet") > lineOf(start));
        QVERIFY(Form1->DirectoryListBox1->LinePaths().empty());
    }

    // Names are the file system's bytes: Latin-1 names are listed, drawn by
    // the captions' rule, and open, as does a folder below one.
    void namesThatAreNotUtf8AreListedAndOpen()
    {
        // Names are kept as bytes and compared through fromBytes, while the chooser shows them
        // decoded, as "café" here.
        const std::string latin1 = "caf\xe9";
        makeRawFolders(release->file(latin1 + "/l1\xe9rel/inner"));
        readLinesAgain();
        const std::string cafe = release->file(latin1);
        const QStringList paths = fromBytes(Form2->DirectoryListBox1->LinePaths());
        const int line = paths.indexOf(QString::fromLatin1(QByteArray::fromStdString(cafe)));
        QVERIFY(line > lineOf(start));
        QCOMPARE(folderList()->item(line)->text(), QString("café"));

        // The first level is opened by mouse and the second by keyboard, so both ways must handle
        // such names.
        openLine(line, false);
        QCOMPARE(Form2->DirectoryListBox1->Directory(), cafe);
        QCOMPARE(currentDirectory(), cafe);
        const std::string deeper = cafe + "/l1\xe9rel";
        const int deeperLine = fromBytes(Form2->DirectoryListBox1->LinePaths())
                                   .indexOf(QString::fromLatin1(QByteArray::fromStdString(deeper)));
        openLine(deeperLine, true);
        QCOMPARE(currentDirectory(), deeper);
        const QStringList lines = fromBytes(Form2->DirectoryListBox1->LinePaths());
        const int own = lines.indexOf(QString::fromLatin1(QByteArray::fromStdString(deeper)));
        // After opening, the folder's own line is selected, and only its "inner" folder follows
        // it.
        QCOMPARE(Form2->DirectoryListBox1->SelectedLine(), own);
        QCOMPARE(folderList()->item(own)->text(), QString("l1érel"));
        QCOMPARE(lines.mid(own + 1), QStringList{QString::fromLatin1(QByteArray::fromStdString(deeper + "/inner"))});
        openLine(own, false); // its own line: nothing happens, nothing is reported
        QCOMPARE(windows->boxes.shown, ShownBoxes{});
        QCOMPARE(currentDirectory(), deeper);
    }

    void foldersWithStarsAndQuestionMarksOpen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("star") << "a*";
        QTest::newRow("question mark") << "what?";
        // "not-a-folder" is a file that matches "n?t*"; the folder must still open, which shows
        // the name is used literally and not expanded as a pattern.
        QTest::newRow("both, also a file of the pattern's match") << "n?t*";
    }

    void foldersWithStarsAndQuestionMarksOpen()
    {
        QFETCH(QString, name);
        release->makeFolder(name.toStdString());
        release->write("not-a-folder", "x"); // what the last pattern would match
        readLinesAgain();
        const QString folder = start + "/" + name;
        QVERIFY(lineOf(folder) > lineOf(start));
        openLine(lineOf(folder), false);
        QCOMPARE(windows->boxes.shown, ShownBoxes{});
        QCOMPARE(shownFolder(), folder);
        QCOMPARE(currentFolder(), folder);
    }

    // Only a double-click of the left button opens a line.
    void otherButtonsDoNotOpen_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("right") << int(Qt::RightButton);
        QTest::newRow("middle") << int(Qt::MiddleButton);
    }

    void otherButtonsDoNotOpen()
    {
        QFETCH(int, button);
        // The double-click goes to the window at the line's point, with a button other than the
        // left one.
        QTest::mouseDClick(windowOf(Form2), Qt::MouseButton(button), Qt::NoModifier,
                           pointOfLine(lineOf(start + "/Games")));
        QCOMPARE(shownFolder(), start);
        QCOMPARE(currentFolder(), start);
    }

    // Accented names sort among the others by the user's collation.
    void namesSortByTheUsersCollation()
    {
        const QLocale before;
        // The default locale is switched to French for this slot; the unique_ptr's deleter
        // restores the saved one when the slot ends, also when a failed check returns early.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const std::unique_ptr<const QLocale, void (*)(const QLocale *)> restore(
            &before, [](const QLocale *locale) { QLocale::setDefault(*locale); });
        for (const char *name : {"\xc3\x89t\xc3\xa9", "\xc3\xa9pi", "caf\xe9", "Cafe"}) // Été, épi, café in Latin-1, Cafe
            makeRawFolders(release->file(name));
        readLinesAgain();
        QStringList shown;
        for (int line = lineOf(start) + 1; line < folderList()->count(); ++line)
            shown << folderList()->item(line)->text();
        // Case and accents do not split the names apart: "Cafe" and "café" sit together, and "épi"
        // and "Été" come before "Games".
        QCOMPARE(shown, (QStringList{"apps", "beta", "Cafe", "café", "épi", "Été", "Games", "Zeta"}));
    }

    // Every way out of a removed folder works.
    void aRemovedListFolderTrapsNothing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("the root line") << "root";
        QTest::newRow("a line on the path") << "path";
        QTest::newRow("its own volume in the drive list") << "volume";
        QTest::newRow("another volume in the drive list") << "other volume";
        QTest::newRow("a new folder, once a folder is there again") << "makedir";
    }

    void aRemovedListFolderTrapsNothing()
    {
        QFETCH(QString, way);
        release->makeFolder("disk");
        const std::string disk = release->file("disk");
        // A separate tmpfs volume lets the "volume" way pick the removed folder's own volume from
        // the drive list.
        const TmpfsMount volume(disk);
        MOUNT_OR_SKIP(volume);
        QVERIFY(QDir().mkpath(QString::fromStdString(disk + "/doomed")));
        readLinesAgain();
        openLine(lineOf(start + "/disk"), false);
        openLine(lineOf(start + "/disk/doomed"), false);
        QCOMPARE(currentFolder(), start + "/disk/doomed");
        // Once the folder is removed, both the current directory and the shown folder name a
        // folder that no longer exists.
        QVERIFY(QDir().rmdir(QString::fromStdString(disk + "/doomed")));

        QString expected;
        if (way == "root") {
            openLine(0, false);
            expected = "/";
        } else if (way == "path") {
            openLine(lineOf(start), false);
            expected = start;
        } else if (way == "volume") {
            pickVolume(disk);
            expected = start + "/disk";
        } else if (way == "other volume") {
            // The start folder's volume is looked up among the offered volumes by volumeOf.
            const std::string startVolume = volumeOf(start.toStdString(), offeredVolumes());
            pickVolume(startVolume);
            expected = QString::fromStdString(startVolume);
        } else {
            // Made again by someone else: the path names a folder once more.
            QVERIFY(QDir().mkdir(QString::fromStdString(disk + "/doomed")));
            // The new folder goes into the folder the list shows, which exists again now, so it
            // ends up as doomed/fresh.
            makeFolderNamed("fresh");
            expected = start + "/disk/doomed/fresh";
        }
        // Whichever way is taken, no box is raised and the chooser stays open.
        QCOMPARE(windows->boxes.shown, ShownBoxes{});
        QCOMPARE(shownFolder(), expected);
        QCOMPARE(currentFolder(), expected);
        QVERIFY(Form2->Visible());
    }

    // The stick pulled out (a lazy unmount) and put in again at the same
    // place: picking it moves there, although the list's path text says it
    // is already on it.
    void aPulledStickIsLeftByPickingItAgain()
    {
        release->makeFolder("stick");
        const std::string stick = release->file("stick");
        TmpfsMount first(stick);
        MOUNT_OR_SKIP(first);
        QVERIFY(QDir().mkpath(QString::fromStdString(stick + "/data")));
        readLinesAgain();
        openLine(lineOf(start + "/stick"), false);
        openLine(lineOf(start + "/stick/data"), false);
        // The first mount is pulled lazily while the process still sits in its data folder, and a
        // second tmpfs with its own data folder then goes on the same path.
        first.detach();
        const TmpfsMount second(stick);
        MOUNT_OR_SKIP(second);
        QVERIFY(QDir().mkpath(QString::fromStdString(stick + "/data")));
        // The drive list still names the stick's path, which is the same text for both mounts.
        QCOMPARE(Form2->DriveComboBox1->Drive(), stick);

        pickVolume(stick);
        QCOMPARE(windows->boxes.shown, ShownBoxes{});
        QCOMPARE(shownFolder(), QString::fromStdString(stick));
        QCOMPARE(currentFolder(), QString::fromStdString(stick));
        // The paths are the same but the mounts differ, so only inode numbers show that the
        // current directory moved onto the new volume.
        QCOMPARE(inodeOf("."), inodeOf(stick)); // on the new mount, not the pulled one
        QVERIFY(lineOf(QString::fromStdString(stick + "/data")) > 0);
    }

    // A medium whose mount was moved elsewhere (MS_MOVE) is offered at its
    // new place once the list drops down, and picking it opens it there.
    void aMovedVolumeIsPickedAtItsNewPlace()
    {
        release->makeFolder("before");
        release->makeFolder("after");
        const std::string before = release->file("before");
        const std::string after = release->file("after");
        TmpfsMount volume(before);
        MOUNT_OR_SKIP(volume);
        QVERIFY(QDir().mkpath(QString::fromStdString(before + "/data")));
        Form2->DriveComboBox1->Reload();
        QVERIFY(toList(Form2->DriveComboBox1->LineTexts()).contains(QString::fromStdString(before)));
        // MS_MOVE carries the mounted volume over to the other folder; where the machine refuses,
        // the slot is skipped.
        if (::mount(before.c_str(), after.c_str(), nullptr, MS_MOVE, nullptr) != 0)
            QSKIP("this machine does not let the tests move a mount");
        // The guard takes the moved volume off at its new place, since the TmpfsMount still points
        // at "before".
        const auto takeOff = qScopeGuard([&] { (void)::umount2(after.c_str(), MNT_DETACH); });

        std::vector<std::string> mountPoints;
        for (const MountRecord &offered : offeredVolumes())
            mountPoints.push_back(offered.mountPoint);
        // The line index is the volume's position among offeredVolumes, so this relies on the
        // drive list showing the offered volumes in that order after pickLine's drop-down reads
        // them again.
        const auto line = std::find(mountPoints.begin(), mountPoints.end(), after) - mountPoints.begin();
        QVERIFY(line < qsizetype(mountPoints.size()));
        pickLine(int(line));
        QCOMPARE(windows->boxes.shown, ShownBoxes{});
        QCOMPARE(currentFolder(), QString::fromStdString(after));
        QCOMPARE(shownFolder(), QString::fromStdString(after));
        QVERIFY(lineOf(QString::fromStdString(after + "/data")) > 0);
        // After that reload the old place is gone from the list.
        QVERIFY(!toList(Form2->DriveComboBox1->LineTexts()).contains(QString::fromStdString(before)));
    }

    // A mount point named in Latin-1 is offered under its own bytes and
    // opens when picked.
    void aVolumeNamedInLatin1IsOfferedAndOpens()
    {
        const std::string at = release->file("st\xe9" "ck");
        makeRawFolders(at);
        const TmpfsMount volume(at);
        MOUNT_OR_SKIP(volume);
        Form2->DriveComboBox1->Reload();
        auto *combo = static_cast<QComboBox *>(Form2->DriveComboBox1->Widget());
        // The combo keeps each volume's raw bytes as item data, so the volume can be found exactly
        // even though its text is decoded.
        const int line = combo->findData(QByteArray::fromStdString(at));
        QVERIFY(line >= 0);
        QCOMPARE(combo->itemText(line), start + "/stéck");
        pickLine(line);
        QCOMPARE(windows->boxes.shown, ShownBoxes{});
        QCOMPARE(Form2->DirectoryListBox1->Directory(), at);
        QCOMPARE(currentDirectory(), at);
        QCOMPARE(Form2->DriveComboBox1->Drive(), at);
    }

    // After every change of folder the drive list shows the volume that
    // holds the list folder.
    void theDriveListFollowsTheListFolder()
    {
        release->makeFolder("disk/inner");
        const std::string disk = release->file("disk");
        const TmpfsMount volume(disk);
        MOUNT_OR_SKIP(volume);
        QVERIFY(QDir().mkpath(QString::fromStdString(disk + "/inner")));
        readLinesAgain();
        const std::string startVolume = volumeOf(start.toStdString(), offeredVolumes());
        // Before any change, the drive list names the volume that holds the start folder.
        QCOMPARE(Form2->DriveComboBox1->Drive(), startVolume);
        // The combo's selected item is checked alongside Drive(), so both the reported drive and
        // what the user sees must follow the folder.
        auto selectedVolume = [] {
            auto *combo = static_cast<QComboBox *>(Form2->DriveComboBox1->Widget());
            return combo->currentData().toByteArray().toStdString();
        };

        openLine(lineOf(start + "/disk"), false); // into the mount
        QCOMPARE(Form2->DriveComboBox1->Drive(), disk);
        QCOMPARE(selectedVolume(), disk);
        openLine(lineOf(start + "/disk/inner"), true);
        QCOMPARE(selectedVolume(), disk);
        openLine(lineOf(start), false); // out of it
        QCOMPARE(Form2->DriveComboBox1->Drive(), startVolume);
        QCOMPARE(selectedVolume(), startVolume);
        // Giving an existing folder's name opens it, which here moves back onto the mount.
        makeFolderNamed("disk"); // in again, by the new-folder dialog
        QCOMPARE(selectedVolume(), disk);
        openLine(0, false); // the root line
        QCOMPARE(selectedVolume(), volumeOf("/", offeredVolumes()));
    }

    // A change that moves to the target's volume and then fails to enter the
    // target leaves the list where it was.
    void aFailureAfterTheVolumeChangeLeavesTheListAsItWas()
    {
        release->makeFolder("other");
        const std::string other = release->file("other");
        const TmpfsMount volume(other);
        MOUNT_OR_SKIP(volume);
        // A name there that cannot be entered: a link to nothing.
        QCOMPARE(::symlink("/nonexistent/nowhere", (other + "/broken").c_str()), 0);
        readLinesAgain();
        // The lines and the inode of the current directory are saved to show afterwards that
        // nothing moved.
        const QStringList lines = toList(Form2->DirectoryListBox1->LinePaths());
        const ino_t here = inodeOf(".");

        // The path runs through the other volume to the broken link, and entering the link fails
        // with "File not found.".
        makeFolderNamed("other/broken");
        QCOMPARE(windows->boxes.shown, ShownBoxes{errorReport("File not found.")});
        QVERIFY(Form3->Visible());
        QCOMPARE(shownFolder(), start);
        QCOMPARE(toList(Form2->DirectoryListBox1->LinePaths()), lines);
        QCOMPARE(Form2->DirectoryListBox1->SelectedLine(), lineOf(start));
        QCOMPARE(currentFolder(), start);
        // The inode shows that the process itself went back to where it was, not just the list's
        // text.
        QCOMPARE(inodeOf("."), here);
        QCOMPARE(Form2->DriveComboBox1->Drive(), volumeOf(start.toStdString(), offeredVolumes()));
    }

    void twoOksInARowNest()
    {
        makeFolderNamed("Deep");
        // The second folder is made inside the folder the first call opened, which gives
        // Deep/Deep.
        makeFolderNamed("Deep");
        QCOMPARE(shownFolder(), start + "/Deep/Deep");
    }

    void cancelMakesNothingAndTheNameStays()
    {
        click(Form2->Label3);
        showAndWait(Form3);
        QCOMPARE(Form3->Edit1->Text(), std::string("NewGame"));
        // The text is typed after the offered name, since the field is not cleared here.
        QTest::keyClicks(Form3->Edit1->Widget(), "Extra");
        click(Form3->Label3); // "cancel"
        QVERIFY(Form2->Visible());
        QVERIFY(!QFile::exists(start + "/NewGameExtra"));
        click(Form2->Label3);
        // Cancel made no folder from the edited name but keeps it as the next offer.
        QCOMPARE(Form3->Edit1->Text(), std::string("NewGameExtra"));
    }

    void pickingAVolumeMovesTheLists()
    {
        // The system's mount table, with a real tmpfs volume shown as a
        // stick, and a folder that stands for a drive without a medium.
        release->makeFolder("stick");
        const std::string stick = release->file("stick");
        const TmpfsMount stickVolume(stick);
        MOUNT_OR_SKIP(stickVolume);
        const std::string gone = release->file("no-medium");
        // For this slot volumeSource returns the real table without the stick's own record, plus
        // the stick as a labelled removable vfat volume and a disc record whose mount point was
        // never made.
        volumeSource = [=] {
            std::vector<MountRecord> volumes;
            for (const MountRecord &volume : systemVolumes())
                if (volume.mountPoint != stick)
                    volumes.push_back(volume);
            volumes.push_back({stick, "vfat", "/dev/sdz1", "STICK", true});
            volumes.push_back({gone, "iso9660", "/dev/sr9", "DISC", false});
            return volumes;
        };
        Form2->DriveComboBox1->Reload();
        const QStringList lines = toList(Form2->DriveComboBox1->LineTexts());
        const int stickLine = lines.indexOf(QString::fromStdString(stick));
        // The disc's line carries its label in brackets, so its text is the mount point followed
        // by "  [DISC]".
        const int goneLine = lines.indexOf(QString::fromStdString(gone + "  [DISC]"));
        QVERIFY(stickLine >= 0);
        QVERIFY(goneLine >= 0);

        pickLine(stickLine);
        QCOMPARE(shownFolder(), QString::fromStdString(stick));
        QCOMPARE(currentFolder(), QString::fromStdString(stick));

        // Picking the disc fails with "File not found."; the drive list keeps the disc while the
        // folder list stays on the stick.
        pickLine(goneLine);
        QCOMPARE(windows->boxes.shown, ShownBoxes{errorReport("File not found.")});
        QCOMPARE(Form2->DriveComboBox1->Drive(), gone);
        QCOMPARE(shownFolder(), QString::fromStdString(stick)); // the lists disagree now
        QCOMPARE(currentFolder(), QString::fromStdString(stick));

        // No new box is raised, since the box list still holds only the one report.
        pickLine(stickLine); // the folder list's own volume: nothing moves, they agree again
        QCOMPARE(Form2->DriveComboBox1->Drive(), stick);
        QCOMPARE(shownFolder(), QString::fromStdString(stick));
        QCOMPARE(windows->boxes.shown, ShownBoxes{errorReport("File not found.")});
    }
};

class NewFolderPathTest : public QObject {
    Q_OBJECT

private slots:
    void rightChars_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        // RightChars gives the last n characters: a negative n gives "", and an n beyond the
        // length gives the whole string.
        QTest::newRow("last") << "/apps" << 1 << "s";
        QTest::newRow("negative") << "/apps" << -1 << "";
        QTest::newRow("beyond") << "/apps" << 9 << "/apps";
        QTest::newRow("empty") << "" << 1 << "";
    }

    void rightChars()
    {
        QFETCH(QString, s);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(RightChars(s.toStdString(), n)), expected);
    }

    void oneSeparatorBetweenFolderAndName_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        // At the root no second slash is added.
        QTest::newRow("root") << "/" << "/Games";
        QTest::newRow("folder") << "/home/ann/apps" << "/home/ann/apps/Games";
    }

    void oneSeparatorBetweenFolderAndName()
    {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        QCOMPARE(QString::fromStdString(newFolderPath(folder.toStdString(), "Games")), path);
    }
};

// Without a settings file the main window's hidden label keeps its design
// caption, and that is the name the dialog offers.
class NewFolderNameTest : public WindowTest {
    Q_OBJECT

private slots:
    void withoutSettingsTheNameIsTheLabelsCaption()
    {
        startAtMainWindow();
        click(Form1->Label4); // "Install"
        showAndWait(Form2);
        click(Form2->Label3); // "makedir"
        QVERIFY(Form3->Visible());
        // "Label7" is the label's design caption, offered when no settings file sets a name.
        QCOMPARE(Form3->Edit1->Text(), std::string("Label7"));
    }
};

// Started in a folder that was removed: the chooser says so when it is first
// shown and offers the root line as a way out.
class RemovedStartupFolderTest : public WindowTest {
    Q_OBJECT

    // Started in a folder that the shell entered and that was removed then.
    void enterRemovedFolder()
    {
        // The folder is removed after the process entered it, so the process's current directory
        // no longer exists when the windows are made.
        release->makeFolder("gone");
        QCOMPARE(::chdir(release->file("gone").c_str()), 0);
        QCOMPARE(::rmdir(release->file("gone").c_str()), 0);
    }

private slots:
    void theChooserOffersTheRoot()
    {
        enterRemovedFolder();
        createWindows();
        // The main window reports the missing folder once, when it is created.
        const ShownBoxes mainWindowsReport{errorReport("File not found.")};
        QCOMPARE(windows->boxes.shown, mainWindowsReport);
        showAndWait(Form1);
        click(Form1->Label4); // "Install"
        showAndWait(Form2);
        QVERIFY(!Form1->Enabled());
        // Showing the chooser adds a second, identical report, and its list holds only the root
        // line.
        const ShownBoxes withTheChoosers(2, errorReport("File not found."));
        QCOMPARE(windows->boxes.shown, withTheChoosers);
        QCOMPARE(Form2->DirectoryListBox1->LinePaths(), std::vector<std::string>{"/"});

        auto *list = static_cast<QListWidget *>(Form2->DirectoryListBox1->Widget());
        const QRect rootLine = list->visualItemRect(list->item(0));
        doubleClick(Form2, list->viewport()->mapTo(Form2->Handle(), rootLine.center()));
        // Opening the root raises no further box and moves the process there.
        QCOMPARE(windows->boxes.shown, withTheChoosers);
        QCOMPARE(Form2->DirectoryListBox1->Directory(), std::string("/"));
        QCOMPARE(currentDirectory(), std::string("/"));
        QCOMPARE(Form2->DriveComboBox1->Drive(), volumeOf("/", offeredVolumes()));
    }

    // With no folder shown, "makedir" has nowhere to make one: the report,
    // the dialog stays, and nothing lands at the top of the file system.
    void aNewFolderNeedsAFolderToGoIn()
    {
        enterRemovedFolder();
        // The pid makes the name unique to this run, and the unique_ptr's deleter removes such a
        // folder from the top of the file system if one was made.
        const std::string name = "installer-test-" + std::to_string(::getpid());
        const std::string atTop = "/" + name;
        const std::unique_ptr<const char, void (*)(const char *)> removeStray(
            atTop.c_str(), [](const char *path) { (void)::rmdir(path); });
        startAtMainWindow();
        click(Form1->Label4); // "Install"
        showAndWait(Form2);
        click(Form2->Label3); // "makedir"
        showAndWait(Form3);
        QWidget *edit = Form3->Edit1->Widget();
        edit->setFocus();
        // Ctrl+A selects the offered name, so the typed name replaces it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromStdString(name));
        click(Form3->Label2); // "ok"
        // The third report comes from the failed make; the dialog stays open, and stat confirms
        // that no folder appeared at the top.
        QCOMPARE(windows->boxes.shown, ShownBoxes(3, errorReport("File not found.")));
        QVERIFY(Form3->Visible());
        QVERIFY(!Form2->Visible());
        struct stat info;
        QVERIFY(::stat(atTop.c_str(), &info) != 0);
    }
};

REGISTER_TEST(ChooserTest)
REGISTER_TEST(RemovedStartupFolderTest)
REGISTER_TEST(NewFolderPathTest)
REGISTER_TEST(NewFolderNameTest)
#include "chooser_test.moc"
