// The editor as the recovery tests run it in a process of their own: typed into, then killed or closed.
// Arguments: "kill" or "exit", a folder for what each document held (k.bytes, k.path, k.break), then the
// files to open. Both type into every document and into a new untitled one, and print "typed N".
// kill: then waits to be killed. exit: once every document has its copy, prints "copies N" and closes
// the window as a user does, answering No to each question about saving.
#include "app/EditorSession.h"
#include "app/ZelkatedApplication.h"
#include "core/RecoveryFolder.h"
#include "editor/DocumentEditor.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/Uzelkated.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Types a line into each document, first to last, and writes down what each then holds.
int typeIntoEveryDocument(const QString &expected)
{
    frmZelkatEd->documents()->create();
    const QList<DocumentTab *> documents = frmZelkatEd->documents()->documents();
    for (int k = 0; k < documents.size(); ++k) {
        frmZelkatEd->documents()->activate(documents[k]);
        DocumentEditor *editor = documents[k]->editor();
        for (const QChar c : QStringLiteral("(* tecleado en %1: año ñ *)").arg(k)) {
            if (c.unicode() < 128)
                QTest::keyClick(editor, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, editor, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        const std::string bytes = editor->documentBytes();
        const QString prefix = expected + QStringLiteral("/%1").arg(k);
        writeFile(prefix + ".bytes", QByteArray(bytes.data(), qsizetype(bytes.size())));
        writeFile(prefix + ".path", documents[k]->path().toUtf8());
        writeFile(prefix + ".break", editor->lineBreak() == zelkated::LineBreak::Lf ? "\n" : "\r\n");
    }
    std::printf("typed %lld\n", static_cast<long long>(documents.size()));
    std::fflush(stdout);
    return int(documents.size());
}

int copiesOnDisk()
{
    return int(QDir(QString::fromStdString(zelkated::recoveryFolderPath())).entryList({"*.recovery"}).size());
}

// Closes the window once count copies are on disk; every question about
// saving is answered No.
void closeOnceCopied(int count)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, count] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::No)->click();
        } else if (frmZelkatEd->isVisible() && copiesOnDisk() == count) {
            std::printf("copies %d\n", count);
            std::fflush(stdout);
            QMetaObject::invokeMethod(frmZelkatEd, &QWidget::close, Qt::QueuedConnection);
        }
    });
    poll->start(50);
}

} // namespace

int main(int argc, char **argv)
{
    ZelkatedApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 2 || (arguments[0] != "kill" && arguments[0] != "exit"))
        return 2;
    const bool exitNormally = arguments[0] == "exit";
    // Runs once the editor's loop has started, the files open.
    QTimer::singleShot(0, [&] {
        const int count = typeIntoEveryDocument(arguments[1]);
        if (exitNormally)
            closeOnceCopied(count);
    });
    QByteArrayList files;
    for (const QString &file : arguments.mid(2))
        files.append(QFile::encodeName(file));
    runEditorSession(files, QDir::current(), "recovery_child");
    return 0;
}
