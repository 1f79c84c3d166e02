/*
 * Two folder-picking controls whose widgets are made late, through TWinControl's MakeWidget.
 * TDirectoryListBox holds a folder and lists the path from "/" down to it, followed by its sorted
 * subfolders. TDriveComboBox lists the offered volumes with its chosen mount point selected. Their
 * lines are built only once a widget exists, at FirstShown or at a later change. A folder change
 * works through the process's current directory: the list enters the target and reads the
 * directory back, and if that throws it restores the old directory and state. The user's
 * double-clicks, Enter presses and picks reach the controls through small Qt subclasses and run
 * inside Application->CallHandler, which reports any exception.
 */
#include "toolkit/folder_lists.h"

#include "base/fs.h"
#include "base/io_error.h"
#include "base/paths.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/text.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Pixels per depth level at zoom 1: a line at depth 3 on a form at zoom 1.5 is indented by round(3
// * 10 * 1.5) = 45.
constexpr int IndentStep = 10;
// Item data roles: the line's full path as raw bytes, not its display text, and its depth.
constexpr int PathRole = Qt::UserRole;
constexpr int IndentRole = Qt::UserRole + 1;

// Indents each line by its depth and gives every line the design's height.
class IndentingDelegate : public QStyledItemDelegate {
public:
    IndentingDelegate(int itemHeight, const TForm *form, QObject *parent)
        : QStyledItemDelegate(parent)
        , itemHeight_(itemHeight)
        , form_(form)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Moves the left edge of the whole item rectangle, so icon, text and selection all start
        // at the indent.
        QStyleOptionViewItem indented = option;
        indented.rect.setLeft(option.rect.left() + indent(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The width grows by the indent so that the indented text is not cut.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += indent(index);
        // An item height of 0 keeps the style's height; any other is the design's height scaled by
        // the form's zoom each time the size is asked for.
        if (itemHeight_ > 0)
            size.setHeight(qRound(itemHeight_ * form_->Zoom()));
        return size;
    }

private:
    int indent(const QModelIndex &index) const
    {
        return qRound(index.data(IndentRole).toInt() * IndentStep * form_->Zoom());
    }

    int itemHeight_;
    const TForm *form_;
};

// Opens the selected line on a double-click or Enter; the toolkit reports
// what fails.
class FolderListWidget : public QListWidget {
public:
    FolderListWidget(QWidget *parent, TDirectoryListBox *owner)
        : QListWidget(parent)
        , owner_(owner)
    {
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QListWidget::mouseDoubleClickEvent(event);
        // The base handler runs first, and only a left double-click on a line opens it; a
        // double-click on the empty space below the lines does nothing.
        if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
            open();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and Enter are consumed here and never reach the list's own key handling.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            open();
        else
            QListWidget::keyPressEvent(event);
    }

private:
    void open()
    {
        // An exception thrown by the folder change is reported by CallHandler instead of escaping
        // into Qt's event dispatch.
        Application->CallHandler([this](TObject *) { owner_->OpenSelected(); }, owner_);
    }

    TDirectoryListBox *owner_;
};

// Reads the volumes again when it drops down.
class DriveComboWidget : public QComboBox {
public:
    DriveComboWidget(QWidget *parent, TDriveComboBox *owner)
        : QComboBox(parent)
        , owner_(owner)
    {
    }

    void showPopup() override
    {
        // Reload runs before the popup, so volumes mounted or unmounted since the last read are
        // listed correctly.
        owner_->Reload();
        QComboBox::showPopup();
    }

private:
    TDriveComboBox *owner_;
};

// The folder a path names: a last name that is empty or an existing file is
// dropped and the folder before it is meant. "*" and "?" are ordinary
// characters in Linux names.
std::string targetFolderOf(const std::string &path)
{
    // A last name that does not exist is kept as the target; only an empty last name or an
    // existing non-folder makes the parent the target.
    const std::string full = absolutePath(path);
    if (!fileNameOf(full).empty() && !isExistingNonFolder(full))
        return full;
    // The root has no parent, so it stays the target.
    return full == "/" ? full : parentOf(full);
}

QIcon iconFor(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

QIcon iconOfKind(VolumeKind kind)
{
    // Each kind maps to one of the style's standard drive icons; Fixed falls through to the
    // hard-disk icon after the switch.
    switch (kind) {
    case VolumeKind::Removable: return iconFor(QStyle::SP_DriveFDIcon);
    case VolumeKind::Network: return iconFor(QStyle::SP_DriveNetIcon);
    case VolumeKind::CD: return iconFor(QStyle::SP_DriveCDIcon);
    case VolumeKind::Ram: return iconFor(QStyle::SP_DriveDVDIcon);
    case VolumeKind::Fixed: break;
    }
    return iconFor(QStyle::SP_DriveHDIcon);
}

} // namespace

TDirectoryListBox::TDirectoryListBox(TForm *owner, const ComponentProps &props)
    : TWinControl(owner, props)
    , itemHeight_(props.itemHeight)
{
}

QWidget *TDirectoryListBox::MakeWidget()
{
    auto *list = new FolderListWidget(owner_->Handle(), this);
    list->setFont(windowFont());
    // The delegate is parented to the list, and it reads the form's zoom at each paint and size
    // query.
    list->setItemDelegate(new IndentingDelegate(itemHeight_, owner_, list));
    // Uniform sizes let the view measure one line for all of them, which matches the fixed design
    // height.
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QListWidget *TDirectoryListBox::list() const
{
    return static_cast<QListWidget *>(Widget());
}

void TDirectoryListBox::Loaded()
{
    // A hidden list makes no widget at FirstShown, so its folder is taken here, while the design
    // loads.
    if (!Visible())
        takeCurrentDirectory();
}

void TDirectoryListBox::FirstShown()
{
    if (!Visible())
        return; // a hidden list has its folder, and no lines to show
    try {
        if (directory_.empty())
            takeCurrentDirectory();
    } catch (...) {
        // Builds the lines even when reading the current directory throws; with directory_ still
        // empty that is the root line alone.
        rebuildLines(); // the root line alone: a way out of a removed folder
        throw;
    }
    rebuildLines();
}

void TDirectoryListBox::takeCurrentDirectory()
{
    directory_ = currentDirectory();
}

std::string TDirectoryListBox::Drive() const
{
    return volumeOf(directory_, offeredVolumes());
}

std::vector<std::string> subFoldersOf(const std::string &folder)
{
    // Names are compared by their display text in the user's collation, ignoring case; stable_sort
    // keeps names that compare equal in the order subFolderNamesOf gave them. Each display string
    // is made once, not at every comparison.
    std::vector<std::string> names = subFolderNamesOf(folder);

    // compare(), not sort keys: in the C locale only compare() leaves case
    // aside.
    QCollator collator; // the user's locale
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QString, std::string>> shown;
    shown.reserve(names.size());
    for (std::string &name : names)
        shown.emplace_back(toDisplay(name), std::move(name));
    std::stable_sort(shown.begin(), shown.end(),
                     [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
    std::vector<std::string> sorted;
    sorted.reserve(shown.size());
    for (auto &entry : shown)
        sorted.push_back(std::move(entry.second));
    return sorted;
}

void TDirectoryListBox::rebuildLines()
{
    QListWidget *lines = list();
    lines->clear();
    auto addLine = [lines](const std::string &path, const std::string &name, QStyle::StandardPixmap icon,
                           int indent) {
        auto *item = new QListWidgetItem(iconFor(icon), toDisplay(name), lines);
        item->setData(PathRole, QByteArray::fromStdString(path));
        item->setData(IndentRole, indent);
    };
    // "/" and every folder on the way down to the list folder.
    addLine("/", "/", QStyle::SP_DirOpenIcon, 0);
    // With no folder yet, the root line is the only one.
    if (directory_.empty())
        return;
    std::string path = "/";
    int depth = 0;
    // If the folder's components are "home" and "u", the lines are "/" at depth 0, "home" at 1 and
    // "u" at 2, and then u's subfolders at depth 3.
    for (const std::string &name : pathComponents(directory_)) {
        path = joinPath(path, name);
        addLine(path, name, QStyle::SP_DirOpenIcon, ++depth);
    }
    // The last path line is the list folder: it is set bold and becomes current once the
    // subfolders are added below it.
    const int current = lines->count() - 1;
    QFont bold = lines->font();
    bold.setBold(true);
    lines->item(current)->setFont(bold);

    for (const std::string &name : subFoldersOf(directory_))
        addLine(joinPath(directory_, name), name, QStyle::SP_DirClosedIcon, depth + 1);
    lines->setCurrentRow(current);
}

bool TDirectoryListBox::isListFolder(const std::string &path) const
{
    // True only when both the path and the list's folder resolve to the process's current
    // directory; such a change does nothing and fires no OnChange.
    return sameFolder(path, ".") && sameFolder(directory_, ".");
}

void TDirectoryListBox::SetDirectory(const std::string &path)
{
    if (path.empty() || isListFolder(path))
        return;
    // The process directory to return to if any step below throws.
    const CurrentDirectoryKeeper before;
    const std::string oldDirectory = directory_;
    try {
        const std::string target = targetFolderOf(path);
        // The volume first, as a change of drive; the folder then.
        const std::string targetVolume = volumeOf(target, offeredVolumes());
        // When the target is on a mount other than the current directory's, the volume's root is
        // entered first and directory_ follows it before the folder change.
        if (!sameMount(targetVolume, ".")) {
            changeDirectory(targetVolume);
            directory_ = currentDirectory();
        }
        (void)::chdir(directory_.c_str()); // its failure does not matter
        changeDirectory(target);
        // Read back from the process, so directory_ holds the folder as the system resolves it,
        // not the argument as given.
        directory_ = currentDirectory();
    } catch (...) {
        // Both the process directory and directory_ are restored before rethrowing, so a failed
        // change leaves the list as it was.
        before.goBack();
        directory_ = oldDirectory;
        throw;
    }
    if (HasWidget())
        rebuildLines(); // one without its widget yet reads them when its form first shows
    // OnChange runs only after a change succeeds, and through CallHandler, which reports its
    // exceptions.
    Application->CallHandler(OnChange, this);
}

void TDirectoryListBox::SetDrive(const std::string &mountPoint)
{
    // Does nothing when the mount point is the current directory's mount and the list is already
    // on the current directory.
    if (sameMount(mountPoint, ".") && sameFolder(directory_, "."))
        return;
    SetDirectory(mountPoint);
}

void TDirectoryListBox::OpenSelected()
{
    // With no current line nothing happens; the line's stored path is used, not its text.
    if (const QListWidgetItem *item = list()->currentItem())
        SetDirectory(item->data(PathRole).toByteArray().toStdString());
}

std::vector<std::string> TDirectoryListBox::LinePaths() const
{
    std::vector<std::string> paths;
    const QListWidget *lines = list();
    for (int i = 0; i < lines->count(); ++i)
        paths.push_back(lines->item(i)->data(PathRole).toByteArray().toStdString());
    return paths;
}

int TDirectoryListBox::SelectedLine() const
{
    return list()->currentRow();
}

TDriveComboBox::TDriveComboBox(TForm *owner, const ComponentProps &props)
    : TWinControl(owner, props)
{
}

QWidget *TDriveComboBox::MakeWidget()
{
    auto *combo = new DriveComboWidget(owner_->Handle(), this);
    combo->setFont(windowFont());
    QObject::connect(combo, &QComboBox::activated, combo, [this](int line) { Pick(line); });
    return combo;
}

QComboBox *TDriveComboBox::combo() const
{
    return static_cast<QComboBox *>(Widget());
}

void TDriveComboBox::FirstShown()
{
    try {
        // At first showing the combo selects the volume that holds the process's current
        // directory.
        drive_ = volumeOf(currentDirectory(), offeredVolumes());
    } catch (const EInOutError &) {
        // A removed current directory is on no volume; the folder list
        // reports it.
    }
    Reload();
}

void TDriveComboBox::SetDrive(const std::string &mountPoint)
{
    drive_ = mountPoint;
    if (HasWidget())
        Reload(); // one without its widget yet reads them when its form first shows
}

void TDriveComboBox::Reload()
{
    QComboBox *lines = combo();
    // Signals are blocked so that clearing and refilling the combo emits none of its change
    // signals.
    const QSignalBlocker quiet(lines);
    lines->clear();
    for (const MountRecord &volume : offeredVolumes()) {
        lines->addItem(iconOfKind(volumeKindOf(volume)), toDisplay(volumeLineOf(volume)),
                       QByteArray::fromStdString(volume.mountPoint));
        // When drive_ matches no volume, the current line stays the first one added, which the
        // combo made current when it was empty.
        if (volume.mountPoint == drive_)
            lines->setCurrentIndex(lines->count() - 1);
    }
}

std::vector<std::string> TDriveComboBox::LineTexts() const
{
    std::vector<std::string> texts;
    const QComboBox *lines = combo();
    for (int i = 0; i < lines->count(); ++i)
        texts.push_back(fromDisplay(lines->itemText(i)));
    return texts;
}

void TDriveComboBox::Pick(int line)
{
    QComboBox *lines = combo();
    // A line outside the combo's range, including -1, is ignored.
    if (line < 0 || line >= lines->count())
        return;
    lines->setCurrentIndex(line);
    // drive_ takes the mount point stored with the line, not the line's display text.
    drive_ = lines->itemData(line).toByteArray().toStdString();
    Application->CallHandler(OnChange, this);
}
