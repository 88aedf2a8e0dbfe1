// The configuration dialog: compiler directory, library directory, font size.
#include "ui/Uconfig.h"

TfrmConfig *frmConfig = nullptr;

TfrmConfig::TfrmConfig(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("frmConfig");
}
