// The main window: owner of every control, and of the commands they run.
#pragma once

#include <QMainWindow>
#include <string>

class QAction;
class DocumentEditor;
class StatusBar;

class TfrmZelkatEd : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmZelkatEd(QWidget *parent = nullptr);
    ~TfrmZelkatEd() override;

    // The compiler directory, without a final separator (roots excepted).
    std::string CompilerDir;

    DocumentEditor *ProgramEdit = nullptr;
    StatusBar *statusPanels() const { return m_statusBar; }

    void LoadSettings();
    void SaveSettings();

public slots:
    void SalirClick(QObject *sender);

private:
    void FormCreate(QObject *sender);
    void FormDestroy(QObject *sender);

    void buildDesign();

    StatusBar *m_statusBar = nullptr;
};

extern TfrmZelkatEd *frmZelkatEd;
