// The run-parameters window.
#include "ui/Uparam.h"

TfrmParams *frmParams = nullptr;

TfrmParams::TfrmParams(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("frmParams");
}
