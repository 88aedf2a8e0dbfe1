// A directory list: the path of its directory from the root down, then that directory's subdirectories.
#include "ui/DirectoryListBox.h"

#include "core/platform/Platform.h"
#include "editor/QtBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace zelkated;

namespace {

// Shows the chain of folders from the root to the current one, followed by its visible subfolders,
// and moves the process's working directory along with the list. Each row carries its path as raw
// bytes and its level: the delegate indents by the level, and choose() takes the bytes back to
// move there. Double-click and Enter go through choose(), code through setDirectory(), and both
// end in setNativeDirectory(), which changes the directory, reads it back and rebuilds the rows.
// Only choose() emits directoryChosen.
constexpr int PathRole = Qt::UserRole;
constexpr int LevelRole = Qt::UserRole + 1;

// Rows of the design's height, each drawn in by its level.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Moves only the left edge, so icon and text start further in while the right edge stays:
    // level 3 begins 24 pixels in.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented = option;
        indented.rect.setLeft(option.rect.left() + index.data(LevelRole).toInt() * DirectoryListBox::LevelIndent);
        QStyledItemDelegate::paint(painter, indented, index);
    }

    // Adds the indent that paint takes from the left; the height is ItemHeight whatever the style
    // suggests.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int indent = index.data(LevelRole).toInt() * DirectoryListBox::LevelIndent;
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + indent, DirectoryListBox::ItemHeight);
    }
};

bool isFolder(const std::string &path)
{
    // With an error code is_directory does not throw for a path it cannot examine; it returns
    // false, and the next candidate is tried.
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_directory(path, ignored);
}

// Where a new list starts: the process's directory, or, when that is gone
// (deleted after the start), the home folder, else the root.
std::string startDirectory()
{
    const std::string current = platform::currentDirectory();
    if (isFolder(current))
        return current;
    const std::string home = nativePath(QDir::toNativeSeparators(QDir::homePath()));
    if (isFolder(home))
        return home;
    return nativePath(QDir::toNativeSeparators(QDir::rootPath()));
}

// Compares spelling only and resolves nothing: "/src" and "/src/" differ. On Windows "C:\Src"
// equals "c:\src"; elsewhere the bytes must match.
bool sameDirectory(const std::string &a, const std::string &b)
{
    if (platform::pathRules().kind != PathRules::Kind::Windows)
        return a == b;
    return fromNativePath(a).compare(fromNativePath(b), Qt::CaseInsensitive) == 0;
}

// dir joined with name, dir possibly a root that ends in its separator.
std::string inFolder(const std::string &dir, const std::string &name)
{
    const PathRules rules = platform::pathRules();
    return !dir.empty() && rules.isSeparator(dir.back()) ? dir + name : dir + rules.separator() + name;
}

// Gives back the exact bytes stored by addEntry. Going through QString would lose a name that is
// no valid text.
std::string entryBytes(const QListWidgetItem *item)
{
    return item->data(PathRole).toByteArray().toStdString();
}

} // namespace

DirectoryListBox::DirectoryListBox(QWidget *parent)
    : QListWidget(parent)
    , m_directory(startDirectory())
{
    // The view does not take ownership of a delegate, so the list is made its parent.
    setItemDelegate(new IndentDelegate(this));
    setIconSize(QSize(ItemHeight, ItemHeight));
    setUniformItemSizes(true);
    rebuild();
}

QString DirectoryListBox::entryPath(const QListWidgetItem *item)
{
    return fromNativePath(entryBytes(item));
}

int DirectoryListBox::entryLevel(const QListWidgetItem *item)
{
    return item->data(LevelRole).toInt();
}

QString DirectoryListBox::directory() const
{
    return fromNativePath(m_directory);
}

void DirectoryListBox::setDirectory(const QString &dir)
{
    setNativeDirectory(nativePath(dir));
}

// The process's directory changes first: on failure the exception leaves before m_directory or any
// row is touched.
void DirectoryListBox::setNativeDirectory(const std::string &dir)
{
    if (dir.empty() || sameDirectory(dir, m_directory))
        return;
    if (!platform::setCurrentDirectory(dir))
        throw std::runtime_error("No se puede entrar en la carpeta " + dir);
    // Read back rather than copied from dir, so a relative path or one with ".." is held as the
    // full directory it led to.
    m_directory = platform::currentDirectory();
    rebuild();
}

void DirectoryListBox::rebuild()
{
    clear();
    const PathRules rules = platform::pathRules();
    // The levels of the path, the root first; a root is its own parent.
    std::vector<std::string> levels;
    // Climbs from the directory to the root, putting each parent in front: "/usr/lib" gives "/",
    // "/usr" and "/usr/lib", at levels 0, 1 and 2.
    for (std::string path = m_directory;;) {
        levels.insert(levels.begin(), path);
        const std::string parent = dirWithoutSeparator(path, rules);
        if (parent == path || parent.empty())
            break;
        path = parent;
    }
    const QIcon openFolder = style()->standardIcon(QStyle::SP_DirOpenIcon);
    for (int level = 0; level < int(levels.size()); ++level) {
        const std::string name = fileNamePart(levels[level], rules);
        // A root has no file name part, so its whole path is shown instead.
        addEntry(name.empty() ? levels[level] : name, levels[level], level, openFolder);
    }
    // Only the path's rows are in at this point, so the last one is the list's own directory.
    // After the subdirectories are added it would be the last of them.
    setCurrentRow(count() - 1);

    std::vector<std::pair<QString, std::string>> subdirectories;
    platform::forEachVisibleEntry(m_directory, platform::EntryKind::Folder, [&](std::string name) {
        // std::move is only a cast here; the name is moved inside emplace_back, after
        // fromNativePath has made its text.
        subdirectories.emplace_back(fromNativePath(name), std::move(name));
    });
    std::sort(subdirectories.begin(), subdirectories.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    const QIcon closedFolder = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // Subdirectories stand one level below their folder: under "/usr/lib", at level 2, they get
    // level 3.
    for (const auto &[text, name] : subdirectories)
        addEntry(name, inFolder(m_directory, name), int(levels.size()), closedFolder);
}

void DirectoryListBox::addEntry(const std::string &name, const std::string &path, int level, const QIcon &icon)
{
    auto *item = new QListWidgetItem(icon, fromNativePath(name), this);
    item->setData(PathRole, QByteArray::fromStdString(path));
    item->setData(LevelRole, level);
}

// A move rebuilds the list and deletes item, so its bytes are copied out first and it must not be
// used afterwards. The comparison keeps the signal back when the list did not move.
void DirectoryListBox::choose(const QListWidgetItem *item)
{
    const std::string before = m_directory;
    setNativeDirectory(entryBytes(item));
    if (m_directory != before)
        emit directoryChosen(directory());
}

// The base class is not called, so the view's own double-click and activation signals are not
// emitted. The item under the pointer counts, not the current one.
void DirectoryListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (QListWidgetItem *item = itemAt(event->position().toPoint()))
        choose(item);
    event->accept();
}

// Enter on another folder enters it; on the list's own folder it goes on to
// the dialog, whose default button takes it.
void DirectoryListBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (currentItem() && !sameDirectory(entryBytes(currentItem()), m_directory)) {
            choose(currentItem());
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    QListWidget::keyPressEvent(event);
}
