// The modeless find box: the text to find, a find-next button and a cancel button.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class FindDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxFindLength = 255;

    explicit FindDialog(QWidget *parent = nullptr);

    QString findText() const;
    // A longer text is cut to its first MaxFindLength characters.
    void setFindText(const QString &text);

protected:
    // Each time the box opens, the text to find is selected for typing over.
    void showEvent(QShowEvent *event) override;

signals:
    // The find-next button was pressed; the box stays open.
    void find();

private:
    QLineEdit *m_findEdit;
    QPushButton *m_findNext;
};
