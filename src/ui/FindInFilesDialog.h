// The find in files box: the text to find, how to compare it, and which folders to search.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Modal; keeps what was chosen for the next time it opens.
class FindInFilesDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxFindLength = 255;

    explicit FindInFilesDialog(QWidget *parent = nullptr);

    QString findText() const;
    void setFindText(const QString &text);
    bool matchCase() const;
    bool wholeWord() const;
    // The library folders too, after the active document's folder.
    bool withLibraries() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_findEdit;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWord;
    QRadioButton *m_documentFolder;
    QRadioButton *m_withLibraries;
    QPushButton *m_find;
};
