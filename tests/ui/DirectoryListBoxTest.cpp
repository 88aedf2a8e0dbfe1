// The directory list on a small tree: its entries, moving by double-click and Enter, a vanished directory.
#include "ui/DirectoryListBox.h"

#include "support/SavedVariables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The process's current directory as it was, whatever a case does to it.
class CurrentDirectoryGuard
{
public:
    // Runs even when a fatal assertion ends the case early, so a failing case cannot hand a
    // deleted or foreign directory to the next one.
    ~CurrentDirectoryGuard() { QDir::setCurrent(m_saved); }

private:
    // Read when the fixture is constructed, which googletest does before SetUp(), so no case has
    // moved the process yet.
    QString m_saved = QDir::currentPath();
};

struct Entry {
    QString text;
    int level;
    // Compares text and level together, so a right name at the wrong depth fails too; comparing
    // whole vectors relies on it.
    bool operator==(const Entry &) const = default;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Entry.
// A failed comparison then prints rows as "4:deep" instead of raw bytes.
void PrintTo(const Entry &entry, std::ostream *out)
{
    *out << entry.level << ":" << entry.text.toStdString();
}

std::vector<Entry> entries(const DirectoryListBox &list)
{
    std::vector<Entry> result;
    for (int row = 0; row < list.count(); ++row)
        result.push_back({list.item(row)->text(), DirectoryListBox::entryLevel(list.item(row))});
    return result;
}

// The directory as the system names it (a temporary folder may lie behind a link).
QString real(const QString &path)
{
    // canonicalFilePath() gives an empty string for a path that does not exist, so this must be
    // called while the directory is still there.
    return QDir::toNativeSeparators(QFileInfo(path).canonicalFilePath());
}

} // namespace

// Each case gets its own tree with subdirectories A, b, c/deep and .hidden and one plain file.
// Moving the list also moves the whole process, so the cases check both positions, and the guard
// takes the process back at the end.
class DirectoryListBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the case body, which would otherwise work on
        // a tree that was never made.
        ASSERT_TRUE(tree.isValid());
        QDir root(tree.path());
        // Made out of order and in mixed case, so a list that is unsorted or sorts by character
        // code shows up. The hidden folder, the nested "deep" and the plain file are there to be
        // left out.
        for (const char *name : {"b", "A", "c/deep", ".hidden"})
            ASSERT_TRUE(root.mkpath(name));
        QFile file(root.filePath("file.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The entries of the path down to dir: "/" or a drive, then each level.
    static std::vector<Entry> pathEntries(const QString &dir)
    {
        std::vector<Entry> result;
        QStringList parts = QDir::fromNativeSeparators(dir).split('/', Qt::SkipEmptyParts);
        // For "/tmp/x" the first part has no colon, so "/" is pushed at level 0 and both parts
        // remain. For "C:/x" takeFirst() removes "C:" and makes it the root entry, leaving only
        // "x". value(0) also copes with a bare "/", which has no parts.
        result.push_back({parts.value(0).endsWith(':') ? parts.takeFirst() + '\\' : QString("/"), 0});
        // The size before the push is the level: "tmp" gets 1 and "x" gets 2.
        for (const QString &part : parts)
            result.push_back({part, int(result.size())});
        return result;
    }

    // Searches the path entries as well as the subdirectories. No match records a failure and
    // returns null; several matches also fail but return the first.
    QListWidgetItem *entry(const DirectoryListBox &list, const QString &text)
    {
        const auto found = list.findItems(text, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << text.toStdString();
        return found.value(0);
    }

    void doubleClick(DirectoryListBox &list, const QString &text)
    {
        QListWidgetItem *item = entry(list, text);
        // The item's rectangle is in viewport coordinates, so an entry scrolled out of view would
        // be clicked outside the visible area.
        list.scrollToItem(item);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
    }

    QTemporaryDir tree;
    // Destroyed first: the process leaves the tree before it is removed.
    CurrentDirectoryGuard guard;
};

TEST_F(DirectoryListBoxTest, ShowsThePathThenTheSortedSubdirectories)
{
    DirectoryListBox list;
    EXPECT_EQ(list.directory(), real(QDir::currentPath())) << "starts where the process stands";

    list.setDirectory(tree.path());
    const QString root = real(tree.path());
    EXPECT_EQ(list.directory(), root);
    EXPECT_EQ(real(QDir::currentPath()), root) << "moving the list moves the process";

    // For a tree at /tmp/x the path takes rows 0 to 2, so depth is 3: the subdirectories stand at
    // level 3 and the current row is 2.
    std::vector<Entry> expected = pathEntries(root);
    const int depth = int(expected.size());
    for (const char *name : {"A", "b", "c"})
        expected.push_back({name, depth});
    EXPECT_EQ(entries(list), expected);
    EXPECT_EQ(list.currentRow(), depth - 1) << "the directory itself is the current entry";
    EXPECT_EQ(DirectoryListBox::entryPath(list.item(depth - 1)), root);
    for (int row = 0; row < list.count(); ++row)
        EXPECT_EQ(list.visualItemRect(list.item(row)).height(), DirectoryListBox::ItemHeight);
}

TEST_F(DirectoryListBoxTest, DoubleClickAndEnterMoveIntoAnEntry)
{
    DirectoryListBox list;
    // The clicks below need a laid-out, exposed window for their positions to hit the entries.
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.setDirectory(tree.path());
    const QString root = real(tree.path());

    doubleClick(list, "c");
    EXPECT_EQ(list.directory(), real(tree.filePath("c")));
    EXPECT_EQ(real(QDir::currentPath()), list.directory());
    // The path to the root has as many entries as the level of "c", so "deep" lies one further:
    // with /tmp/x that is 3 for "c" and 4 for "deep".
    EXPECT_EQ(entries(list).back(), (Entry{"deep", int(pathEntries(root).size()) + 1}));

    // Up again: the parent's entry on the path, chosen with the keys.
    list.setCurrentItem(entry(list, QFileInfo(root).fileName()));
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.directory(), root);
    EXPECT_EQ(real(QDir::currentPath()), root);
}

TEST_F(DirectoryListBoxTest, TheDirectoryItHoldsOrAnEmptyTextLeavesTheProcessWhereItIs)
{
    DirectoryListBox list;
    list.setDirectory(tree.path());
    const QString elsewhere = real(tree.filePath("b"));
    // Puts the process apart from the list, so that any attempt of the list to enter its own
    // directory again would be seen as a move.
    QDir::setCurrent(elsewhere);

    list.setDirectory(list.directory());
    list.setDirectory("");
    EXPECT_EQ(real(QDir::currentPath()), elsewhere);
    EXPECT_EQ(list.directory(), real(tree.path()));
}

TEST_F(DirectoryListBoxTest, AVanishedDirectoryFailsAndTheListStays)
{
    DirectoryListBox list;
    list.setDirectory(tree.path());
    const QString root = list.directory();
    // Taken while "b" still exists; the entry keeps this path after the folder is removed.
    const QString vanished = DirectoryListBox::entryPath(entry(list, "b"));
    ASSERT_TRUE(QDir(vanished).removeRecursively());

    // A try block rather than EXPECT_THROW, because the message is checked too.
    try {
        list.setDirectory(vanished);
        ADD_FAILURE() << "moved into a directory that is gone";
    } catch (const std::runtime_error &error) {
        // what() carries the path in the file name encoding, so it is decoded that way before
        // comparing.
        EXPECT_EQ(QFile::decodeName(error.what()), "No se puede entrar en la carpeta " + vanished);
    }
    EXPECT_EQ(list.directory(), root);
    EXPECT_EQ(real(QDir::currentPath()), root);
    EXPECT_NE(list.findItems("b", Qt::MatchExactly).size(), 0) << "entries are rebuilt only by a move";
}

// The process's folder deleted before the list is made: the list starts at
// home, and without a home at the root, never on an unnamed entry.
TEST_F(DirectoryListBoxTest, AStartFolderThatIsGoneGivesHomeOrTheRoot)
{
    const SavedVariables savedHome{"HOME"};
    const QString gone = tree.filePath("b");
    QDir::setCurrent(gone);
    ASSERT_TRUE(QDir(gone).removeRecursively());
    // The first home exists and is expected as the start; the second does not, which leaves the
    // root. A new list is made for each, after HOME is set.
    for (const QString &home : {tree.filePath("A"), tree.filePath("no-existe")}) {
        zelkated::platform::setEnvironmentVariable("HOME", home.toStdString());
        const DirectoryListBox list;
        const QString expected = QFileInfo(home).isDir() ? real(home) : QDir::toNativeSeparators(QDir::rootPath());
        EXPECT_EQ(QFileInfo(list.directory()).canonicalFilePath(), QFileInfo(expected).canonicalFilePath());
        EXPECT_FALSE(list.item(0)->text().isEmpty());
    }
}

// A Windows-1252 name on a UTF-8 system: listed with the replacement
// character, and entered by its bytes.
TEST_F(DirectoryListBoxTest, AFolderNameThatIsNoValidTextIsListedAndEntered)
{
    // The byte F1 followed by "o" is no valid UTF-8. The hex escape ends at "o", which is no hex
    // digit, so the name is not garbled.
    const std::string folder = QFile::encodeName(tree.path()).toStdString() + "/Espa\xf1ol";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    DirectoryListBox list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.setDirectory(tree.path());
    // EF BF BD is U+FFFD, the replacement character, in UTF-8: the entry is looked up by what the
    // list displays, not by its real name.
    doubleClick(list, QString::fromUtf8("Espa\xEF\xBF\xBDol"));
    // The displayed text has lost the original byte, so only the native path can prove which
    // folder was entered.
    EXPECT_EQ(std::filesystem::path(list.nativeDirectory()).filename(), "Espa\xf1ol");
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder));
}
