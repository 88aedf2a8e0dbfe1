// The main window: its design, built once, and the binding of its commands.
#include "ui/Uzelkated.h"

#include "ui/StatusBar.h"

#include <QAction>
#include <QMenuBar>
#include "editor/DocumentEditor.h"

TfrmZelkatEd *frmZelkatEd = nullptr;

TfrmZelkatEd::TfrmZelkatEd(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName("frmZelkatEd");
    buildDesign();
    CompilerDir.clear();
    FormCreate(this);
}

TfrmZelkatEd::~TfrmZelkatEd()
{
    // Runs before any child is freed: the prototype editor still carries the font.
    FormDestroy(this);
}

void TfrmZelkatEd::buildDesign()
{
    setWindowTitle("ZelkatEd Mod2");
    setGeometry(210, 105, 737, 566);
    setWindowState(Qt::WindowMaximized);

    auto *archivo = menuBar()->addMenu("&Archivo");
    archivo->setObjectName("A1");
    auto *salir = archivo->addAction("Salir");
    salir->setObjectName("Salir1");
    connect(salir, &QAction::triggered, this, [this, salir] { SalirClick(salir); });

    ProgramEdit = new DocumentEditor(this);
    ProgramEdit->setObjectName("ProgramEdit");
    ProgramEdit->setText("ProgramEdit");
    ProgramEdit->setFont(QFont("Courier New"));
    ProgramEdit->setFontPointSize(10);
    ProgramEdit->hide();

    m_statusBar = new StatusBar(this);
    setStatusBar(m_statusBar);
}

void TfrmZelkatEd::FormCreate(QObject *)
{
    LoadSettings();
}

void TfrmZelkatEd::FormDestroy(QObject *)
{
    SaveSettings();
}

void TfrmZelkatEd::SalirClick(QObject *)
{
    close();
}
