// The run-parameters window.
#pragma once

#include <QDialog>

class TfrmParams : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmParams(QWidget *parent = nullptr);
};

extern TfrmParams *frmParams;
