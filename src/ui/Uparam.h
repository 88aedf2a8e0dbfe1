// The run-parameters window: the words the run command passes to the built program.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmParams : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmParams(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    // The run parameters, exactly as typed; no other copy exists.
    QLineEdit *edParams = nullptr;
    QPushButton *BitBtn1 = nullptr;

public slots:
    void BitBtn1Click(QObject *sender);
};

extern TfrmParams *frmParams;
