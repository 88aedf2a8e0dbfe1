// A shown main window with its configuration and about windows, the process's directory and M2LIB restored after each case.
#pragma once

#include "MainWindowFixture.h"

#include "support/ModalAnswerer.h"
#include "support/SavedVariables.h"
#include "ui/Uacercade.h"
#include "ui/Uconfig.h"

#include <QDir>

class DialogWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // As at start-up: the windows are made once, after the main window.
        frmAcercaDe = new TfrmAcercaDe(window.get());
        frmConfig = new TfrmConfig(window.get());
    }

    void TearDown() override
    {
        frmAcercaDe = nullptr;
        frmConfig = nullptr;
        QDir::setCurrent(m_savedDirectory);
    }

    // Runs a menu item or tool button whose modal the queued answers close.
    void run(const char *name)
    {
        action(name)->trigger();
        EXPECT_TRUE(answerer.done()) << name;
    }

    ModalAnswerer answerer;

private:
    QString m_savedDirectory = QDir::currentPath();
    SavedVariables m_savedLibrary{"M2LIB"};
};
