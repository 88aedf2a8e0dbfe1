// The debugger's panel alone: snapshots shown in its three lists, and the watches and frames the user asks for.
#include "ui/DebugPanel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using zelkated::DebugSnapshot;
using zelkated::DebugVariable;

// Tests the debugger's panel without a debugger. Each test builds a DebugSnapshot by hand, mostly
// from stopInSuma, passes it to showSnapshot and reads the rows back from the tree widgets, which
// are found by object name. In the other direction it sends keys and clicks, and signal spies
// record what the panel asks for. SetUp shows the panel and waits until it is on screen before any
// of this.
class DebugPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel.resize(320, 500);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }

    // Returns null when no tree has that name. Items should be fetched again after each
    // showSnapshot, as these tests do, and not held across it.
    QTreeWidget *list(const char *name) { return panel.findChild<QTreeWidget *>(name); }

    // A variable without children; the empty braces are its list of parts.
    static DebugVariable leaf(const std::string &name, const std::string &value, bool changed = false)
    {
        return {name, value, {}, changed};
    }

    // A stop inside Suma, called from the module's body, with a record
    // parameter, an array local and a module variable.
    static DebugSnapshot stopInSuma(const std::string &total, bool totalChanged)
    {
        DebugSnapshot snapshot;
        // Innermost frame first: level, function, file and line.
        snapshot.frames = {{0, "Util_Suma", "/p/Util.mod", 7}, {1, "_M2_Fuera_init", "/p/Fuera.mod", 12}};
        DebugVariable punto{"p", "{x = 1, y = 2}", {leaf("x", "1"), leaf("y", "2")}};
        DebugVariable vector{"v", "{3, 4}", {leaf("[1]", "3"), leaf("[2]", "4")}};
        snapshot.locals = {punto, vector, leaf("total", total, totalChanged)};
        snapshot.moduleVariables = {leaf("contador", "5")};
        return snapshot;
    }

    DebugPanel panel;
};

} // namespace

TEST_F(DebugPanelTest, VariablesShowLocalsThenTheModulesAndColourWhatChanged)
{
    panel.showSnapshot(stopInSuma("0", false));
    QTreeWidget *variables = list("lvVariables");
    ASSERT_NE(variables, nullptr);
    // The three locals p, v and total, then one group that holds the module's variables.
    ASSERT_EQ(variables->topLevelItemCount(), 4);
    EXPECT_EQ(variables->topLevelItem(0)->text(0), "p");
    EXPECT_EQ(variables->topLevelItem(0)->text(1), "{x = 1, y = 2}");
    ASSERT_EQ(variables->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(variables->topLevelItem(1)->child(1)->text(0), "[2]");
    EXPECT_EQ(variables->topLevelItem(1)->child(1)->text(1), "4");
    QTreeWidgetItem *module = variables->topLevelItem(3);
    EXPECT_EQ(module->text(0), "Del módulo");
    EXPECT_TRUE(module->isExpanded());
    ASSERT_EQ(module->childCount(), 1);
    EXPECT_EQ(module->child(0)->text(1), "5");

    // Without this check the test could pass with every value drawn in the highlight colour.
    const QColor plain = variables->topLevelItem(0)->foreground(1).color();
    EXPECT_NE(plain, DebugPanel::changedColour());
    panel.showSnapshot(stopInSuma("3", true));
    EXPECT_EQ(variables->topLevelItem(2)->text(1), "3");
    EXPECT_EQ(variables->topLevelItem(2)->foreground(1).color(), DebugPanel::changedColour());
    // Only total carries the changed flag, so p must keep its ordinary colour in the same
    // snapshot.
    EXPECT_NE(variables->topLevelItem(0)->foreground(1).color(), DebugPanel::changedColour());
}

TEST_F(DebugPanelTest, WhatTheUserExpandedStaysExpandedAtTheNextStop)
{
    panel.showSnapshot(stopInSuma("0", false));
    QTreeWidget *variables = list("lvVariables");
    variables->setCurrentItem(variables->topLevelItem(0));
    variables->setFocus();
    // The right arrow expands the current row, as a user at the keyboard would do it.
    QTest::keyClick(variables, Qt::Key_Right);
    ASSERT_TRUE(variables->topLevelItem(0)->isExpanded());
    // Collapsing the module's group is kept as well.
    variables->topLevelItem(3)->setExpanded(false);

    panel.showSnapshot(stopInSuma("3", true));
    EXPECT_TRUE(variables->topLevelItem(0)->isExpanded());
    // The array was never opened. That it stays closed shows the state is kept for each entry and
    // not applied to all.
    EXPECT_FALSE(variables->topLevelItem(1)->isExpanded());
    EXPECT_FALSE(variables->topLevelItem(3)->isExpanded());
}

TEST_F(DebugPanelTest, WatchesAreAddedFromTheEditAndRemovedWithDelete)
{
    // The spies must exist before the first key, as they record only what is emitted after they
    // are attached.
    QSignalSpy added(&panel, &DebugPanel::watchAdded);
    QSignalSpy removed(&panel, &DebugPanel::watchRemoved);
    auto *edit = panel.findChild<QLineEdit *>("edWatch");
    ASSERT_NE(edit, nullptr);
    // Four entries give two watches: "  v[1] " is trimmed to v[1], total is new, the empty one is
    // ignored, and the last repeats the first.
    for (const char *typed : {"  v[1] ", "total", "", "v[1]"}) {
        // Cleared first so that text left from the previous round cannot join the new one.
        edit->clear();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Blank and repeated expressions are not watched twice.
    EXPECT_EQ(panel.watches(), QStringList({"v[1]", "total"}));
    ASSERT_EQ(added.count(), 2);
    EXPECT_EQ(added.at(0).at(0).toString(), "v[1]");

    DebugSnapshot snapshot = stopInSuma("3", true);
    // After the expression and its value come an error flag and a changed flag. The first watch is
    // changed and gets the colour; the second failed and shows gdb's message in italics.
    snapshot.watches = {{"v[1]", "3", false, true}, {"total", "No symbol \"total\" in current context.", true}};
    panel.showSnapshot(snapshot);
    QTreeWidget *watches = list("lvWatches");
    EXPECT_EQ(watches->topLevelItem(0)->foreground(1).color(), DebugPanel::changedColour());
    EXPECT_EQ(watches->topLevelItem(1)->text(1), "No symbol \"total\" in current context.");
    EXPECT_TRUE(watches->topLevelItem(1)->font(1).italic());

    watches->setFocus();
    // Delete acts on the current row, so the row is chosen before the key is sent.
    watches->setCurrentItem(watches->topLevelItem(0));
    QTest::keyClick(watches, Qt::Key_Delete);
    EXPECT_EQ(panel.watches(), QStringList({"total"}));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toString(), "v[1]");

    // A session's end keeps the expressions for the next one.
    panel.clear();
    EXPECT_EQ(panel.watches(), QStringList({"total"}));
    EXPECT_EQ(list("lvVariables")->topLevelItemCount(), 0);
}

TEST_F(DebugPanelTest, TheStackShowsEachFrameAndADoubleClickAsksForIt)
{
    DebugSnapshot snapshot = stopInSuma("0", false);
    snapshot.frames.push_back({2, "libc_start", "", 0});
    panel.showSnapshot(snapshot);
    QTreeWidget *stack = list("lvCallStack");
    ASSERT_EQ(stack->topLevelItemCount(), 3);
    EXPECT_EQ(stack->topLevelItem(0)->text(0), "Util_Suma");
    // Only the file name of "/p/Util.mod" is shown, followed by the line.
    EXPECT_EQ(stack->topLevelItem(0)->text(1), "Util.mod:7");
    // The snapshot names no selected frame, so the innermost one is marked.
    EXPECT_TRUE(stack->topLevelItem(0)->font(0).bold());
    EXPECT_EQ(stack->topLevelItem(2)->text(1), "");

    QSignalSpy chosen(&panel, &DebugPanel::frameChosen);
    const QRect row = stack->visualItemRect(stack->topLevelItem(1));
    // A view takes a double-click only on the row its press went to.
    QTest::mouseClick(stack->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(stack->viewport(), Qt::LeftButton, {}, row.center());
    // One signal for the click and double click together: the plain click asks for nothing.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.last().at(0).toInt(), 1);
    // Enter asks for the current frame the same way.
    stack->setCurrentItem(stack->topLevelItem(0));
    QTest::keyClick(stack, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.last().at(0).toInt(), 0);

    // The bold mark follows the snapshot's selected frame, so it moves from row 0 to row 1 when
    // the new snapshot is shown.
    snapshot.selectedFrame = 1;
    panel.showSnapshot(snapshot);
    EXPECT_FALSE(stack->topLevelItem(0)->font(0).bold());
    EXPECT_TRUE(stack->topLevelItem(1)->font(0).bold());
}
