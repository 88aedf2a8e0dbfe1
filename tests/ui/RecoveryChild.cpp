// The editor as the recovery test kills it: files opened and an untitled document, each typed into, then left open.
// Arguments: a folder for what each document holds (k.bytes, k.path), then the files to open.
#include "core/RecoveryFolder.h"
#include "editor/DocumentEditor.h"
#include "ui/DocumentSet.h"
#include "ui/DocumentTab.h"
#include "ui/RecoveryKeeper.h"
#include "ui/Uzelkated.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <cstdio>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty())
        return 2;
    TfrmZelkatEd window;
    RecoveryKeeper recovery(window.documents(), zelkated::RecoveryFolder(zelkated::recoveryFolderPath()));
    window.show();
    for (const QString &file : arguments.mid(1))
        window.documents()->open(file);
    window.documents()->create();
    const QList<DocumentTab *> documents = window.documents()->documents();
    for (int k = 0; k < documents.size(); ++k) {
        DocumentEditor *editor = documents[k]->editor();
        QTest::keyClicks(editor, QStringLiteral("(* tecleado en %1: año ñ *)").arg(k));
        QTest::keyClick(editor, Qt::Key_Return);
        const std::string bytes = editor->documentBytes();
        writeFile(arguments[0] + QStringLiteral("/%1.bytes").arg(k), QByteArray(bytes.data(), qsizetype(bytes.size())));
        writeFile(arguments[0] + QStringLiteral("/%1.path").arg(k), documents[k]->path().toUtf8());
    }
    std::printf("typed %lld\n", static_cast<long long>(documents.size()));
    std::fflush(stdout);
    return app.exec();
}
