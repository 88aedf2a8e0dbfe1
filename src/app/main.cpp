// The entry point: the windows in their order of creation, then the message loop.
#include "app/ZelkatedApplication.h"
#include "ui/Uacercade.h"
#include "ui/Uconfig.h"
#include "ui/Uparam.h"
#include "ui/Uzelkated.h"

#include <memory>

int main(int argc, char **argv)
{
    ZelkatedApplication app(argc, argv);
    try {
        // The main window loads the settings while it is built, before the
        // other windows exist, and saves them while it is destroyed, after them.
        auto mainWindow = std::make_unique<TfrmZelkatEd>();
        frmZelkatEd = mainWindow.get();
        frmAcercaDe = new TfrmAcercaDe(mainWindow.get());
        frmConfig = new TfrmConfig(mainWindow.get());
        frmParams = new TfrmParams(mainWindow.get());
        mainWindow->show();
        app.exec();
    } catch (const std::exception &error) {
        app.showException(error);
    }
    return 0;
}
