// The configuration dialog: compiler directory, library directory, font size.
#pragma once

#include <QDialog>

class TfrmConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConfig(QWidget *parent = nullptr);
};

extern TfrmConfig *frmConfig;
