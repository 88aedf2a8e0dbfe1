// Files too large for the editor refused, and large ones opened only when the user agrees, before a byte is read.
#include "ui/LargeFileGate.h"

#include "core/platform/Platform.h"
#include "editor/QtBytes.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QMessageBox>

namespace {

// Decides from a file's size alone whether it may be loaded. The form that takes a path measures
// the file and hands over to the form that takes a size, which has three outcomes: yes without a
// box, the user's answer, or a refusal.
QString sizeText(long long bytes)
{
    // A megabyte is 2^20 bytes, the unit of the limits too: 157286400 bytes show as "150,0 MB".
    return QLocale(QLocale::Spanish, QLocale::Spain).toString(double(bytes) / (1 << 20), 'f', 1) + " MB";
}

} // namespace

namespace LargeFileGate {

bool mayOpen(QWidget *parent, const std::string &systemPath)
{
    const auto stamp = zelkated::platform::fileStamp(systemPath);
    // The test for a missing stamp comes first, so the size is read only when there is one.
    return !stamp || mayOpen(parent, QDir::toNativeSeparators(fromNativePath(systemPath)), stamp->size);
}

bool mayOpen(QWidget *parent, const QString &name, long long size, const QString &note)
{
    // The limits themselves are included: exactly 104857600 bytes open without a question.
    if (size <= AskAbove)
        return true;
    if (size > RefuseAbove) {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                        QStringLiteral("No se puede abrir %1: ocupa %2, más de lo que el editor puede contener (%3).")
                                .arg(name, sizeText(size), sizeText(RefuseAbove))
                            + (note.isEmpty() ? QString() : "\n" + note),
                        QMessageBox::Ok, parent);
        box.setObjectName("LargeFileRefused");
        // Characters such as "<" or "&" in a file name are shown as they are, not read as markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return false;
    }
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    QStringLiteral("%1 ocupa %2. Abrirlo puede tardar y ocupar mucha memoria.\n¿Abrirlo?")
                        .arg(name, sizeText(size)),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName("LargeFileQuestion");
    box.setTextFormat(Qt::PlainText);
    // Enter pressed without reading leaves the file unopened.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace LargeFileGate
