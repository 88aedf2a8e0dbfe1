// The debugger's panel: the stopped program's variables, the user's watches and the call stack.
#pragma once

#include "core/DebugState.h"

#include <QDockWidget>
#include <QSet>
#include <QStringList>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// A dock beside the documents, shown while a debugging session is active and
// hidden otherwise, so that the window's own controls keep their places. It
// shows snapshots and tells what the user asks; it drives nothing itself.
class DebugPanel : public QDockWidget
{
    Q_OBJECT
public:
    explicit DebugPanel(QWidget *parent = nullptr);

    // The lists as the program stands at a stop: values that changed since
    // the stop before in another colour, the expanded records and arrays
    // kept expanded, the selected frame in bold.
    void showSnapshot(const zelkated::DebugSnapshot &snapshot);
    // The program runs: the values stay, greyed, until the next stop.
    void showRunning();
    // Empties the lists, keeping the watches' expressions.
    void clear();

    // The watches' expressions, in the order they were added.
    QStringList watches() const;
    // Lists expressions as watches, their values unknown until the next stop.
    void setWatches(const QStringList &expressions);

    // The colour of a value that changed since the stop before.
    static QColor changedColour();

signals:
    // The user added an expression to watch, or removed one.
    void watchAdded(const QString &expression);
    void watchRemoved(const QString &expression);
    // The user asked for a frame of the stack (0 the innermost).
    void frameChosen(int level);

protected:
    // Delete in the watches removes the selected one.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addWatchFromEdit();
    void removeSelectedWatch();
    void addWatchRow(const QString &expression);
    void fillVariables(const zelkated::DebugSnapshot &snapshot);
    void fillWatches(const zelkated::DebugSnapshot &snapshot);
    void fillStack(const zelkated::DebugSnapshot &snapshot);
    // The variable with its children under parent; path names the item for
    // keeping it expanded from one stop to the next.
    void addVariable(QTreeWidgetItem *parent, const zelkated::DebugVariable &variable, const QString &path);

    QTreeWidget *m_variables = nullptr;
    QTreeWidget *m_watches = nullptr;
    QLineEdit *m_watchEdit = nullptr;
    QTreeWidget *m_stack = nullptr;
    // The paths of the variables the user has expanded.
    QSet<QString> m_expanded;
};
