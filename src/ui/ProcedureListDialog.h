// The go to procedure box: the module's procedures, nested ones indented, narrowed by what the user types.
#pragma once

#include "core/ProcedureList.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

// Enter (or a double-click) accepts the current row; Escape closes the box.
class ProcedureListDialog : public QDialog
{
    Q_OBJECT
public:
    ProcedureListDialog(std::vector<zelkated::ProcedureEntry> entries, QWidget *parent = nullptr);

    // The entry of the current row once accepted; nullptr when the list shows none.
    const zelkated::ProcedureEntry *chosen() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void narrow(const QString &typed);

    std::vector<zelkated::ProcedureEntry> m_entries;
    QLineEdit *m_filter;
    QListWidget *m_list;
};
