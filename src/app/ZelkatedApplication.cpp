// The application object: shows an error that escapes a handler and lets the loop go on.
#include "app/ZelkatedApplication.h"

#include "core/platform/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

ZelkatedApplication::ZelkatedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_title(titleFromExecutable(QFileInfo(applicationFilePath()).fileName()))
{
    setApplicationName(m_title);
    // The toolkits' own texts (file dialogs, standard buttons, the messages
    // pane's context menu) in Spanish too.
    for (const char *catalogue : {"qtbase", "qscintilla"}) {
        auto *translator = new QTranslator(this);
        if (translator->load(QLocale(QLocale::Spanish), catalogue, "_",
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            installTranslator(translator);
    }
#ifndef Q_OS_WIN
    // The system has no information sound of its own here: the toolkit's bell stands in.
    zelkated::platform::informationBeep = &QApplication::beep;
#endif
}

QString ZelkatedApplication::titleFromExecutable(const QString &fileName)
{
    const QString stem = fileName.section('.', 0, 0);
    if (stem.isEmpty())
        return stem;
    return stem.left(1) + stem.mid(1).toLower();
}

QString ZelkatedApplication::exceptionText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QChar('.'))
        return message + '.';
    return message;
}

void ZelkatedApplication::showException(const std::exception &error)
{
    // Platform messages carry paths in the file system's own encoding.
    QMessageBox box(QMessageBox::Critical, m_title, exceptionText(QFile::decodeName(error.what())),
                    QMessageBox::Ok, activeWindow());
    box.setObjectName("ExceptionBox");
    box.exec();
}

bool ZelkatedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showException(error);
    }
    return false;
}
