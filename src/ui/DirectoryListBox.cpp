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

#include <stdexcept>

using namespace zelkated;

namespace {

constexpr int PathRole = Qt::UserRole;
constexpr int LevelRole = Qt::UserRole + 1;

// Rows of the design's height, each drawn in by its level.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented = option;
        indented.rect.setLeft(option.rect.left() + index.data(LevelRole).toInt() * DirectoryListBox::LevelIndent);
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int indent = index.data(LevelRole).toInt() * DirectoryListBox::LevelIndent;
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + indent, DirectoryListBox::ItemHeight);
    }
};

QString currentDirectory()
{
    return fromNativePath(platform::currentDirectory());
}

bool sameDirectory(const QString &a, const QString &b)
{
    const bool windows = platform::pathRules().kind == PathRules::Kind::Windows;
    return a.compare(b, windows ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

} // namespace

DirectoryListBox::DirectoryListBox(QWidget *parent)
    : QListWidget(parent)
    , m_directory(currentDirectory())
{
    setItemDelegate(new IndentDelegate(this));
    setIconSize(QSize(ItemHeight, ItemHeight));
    setUniformItemSizes(true);
    rebuild();
}

QString DirectoryListBox::entryPath(const QListWidgetItem *item)
{
    return item->data(PathRole).toString();
}

int DirectoryListBox::entryLevel(const QListWidgetItem *item)
{
    return item->data(LevelRole).toInt();
}

void DirectoryListBox::setDirectory(const QString &dir)
{
    if (dir.isEmpty() || sameDirectory(dir, m_directory))
        return;
    if (!platform::setCurrentDirectory(nativePath(dir)))
        throw std::runtime_error(QFile::encodeName("No se puede entrar en la carpeta " + dir).toStdString());
    m_directory = currentDirectory();
    rebuild();
}

void DirectoryListBox::rebuild()
{
    clear();
    // The levels of the path, the root first; a root is its own parent.
    QStringList levels;
    for (QString path = QDir::fromNativeSeparators(m_directory);;) {
        levels.prepend(path);
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path || parent.isEmpty())
            break;
        path = parent;
    }
    const QIcon openFolder = style()->standardIcon(QStyle::SP_DirOpenIcon);
    for (int level = 0; level < levels.size(); ++level) {
        const QString name = QFileInfo(levels[level]).fileName();
        const QString path = level + 1 == levels.size() ? m_directory : QDir::toNativeSeparators(levels[level]);
        addEntry(name.isEmpty() ? path : name, path, level, openFolder);
    }
    setCurrentRow(count() - 1);

    const QIcon closedFolder = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QFileInfoList subdirectories =
        QDir(m_directory).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &subdirectory : subdirectories)
        addEntry(subdirectory.fileName(), QDir::toNativeSeparators(subdirectory.absoluteFilePath()), levels.size(),
                 closedFolder);
}

void DirectoryListBox::addEntry(const QString &text, const QString &path, int level, const QIcon &icon)
{
    auto *item = new QListWidgetItem(icon, text, this);
    item->setData(PathRole, path);
    item->setData(LevelRole, level);
}

void DirectoryListBox::choose(const QListWidgetItem *item)
{
    const QString before = m_directory;
    setDirectory(entryPath(item));
    if (m_directory != before)
        emit directoryChosen(m_directory);
}

void DirectoryListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (QListWidgetItem *item = itemAt(event->position().toPoint()))
        choose(item);
    event->accept();
}

void DirectoryListBox::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        choose(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
