// The go to line box: a line number, and a column after ":" if wanted.
#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

class GoToLineDialog : public QDialog
{
    Q_OBJECT
public:
    struct Place {
        int line = 1;
        int column = 1; // 1 when none was given
    };

    // lineCount is the document's, shown as the range to choose from.
    GoToLineDialog(int lineCount, QWidget *parent = nullptr);

    // "LINE" or "LINE:COLUMN", digits with blanks around them allowed, both
    // at least 1; a number too large for an int counts as the largest int.
    // nullopt for anything else.
    static std::optional<Place> parsePlace(const QString &text);

    // What was accepted.
    Place place() const { return m_place; }

public slots:
    // Accepts a good place; a bad one gives a beep and leaves the box open.
    void accept() override;

private:
    QLineEdit *m_edit;
    Place m_place;
};
