// The about window.
#include "ui/Uacercade.h"

TfrmAcercaDe *frmAcercaDe = nullptr;

TfrmAcercaDe::TfrmAcercaDe(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("frmAcercaDe");
}
