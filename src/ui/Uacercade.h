// The about window.
#pragma once

#include <QDialog>

class TfrmAcercaDe : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAcercaDe(QWidget *parent = nullptr);
};

extern TfrmAcercaDe *frmAcercaDe;
