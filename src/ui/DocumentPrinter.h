// The print component: the print settings, made once, and the lines and font of the document printed last.
#pragma once

#include <Qsci/qsciprinter.h>

#include <QObject>

#include <string_view>

class DocumentEditor;
class QFont;

class DocumentPrinter : public QObject
{
    Q_OBJECT
public:
    // The hidden editor that lays out the printed lines is a child of window.
    explicit DocumentPrinter(QWidget *window);

    // The output device: the system's current printer unless it is pointed
    // elsewhere (a PDF file) before a print.
    QsciPrinter &printer() { return m_printer; }

    // Prints every page of the document's bytes in the font, coloured as
    // the editor colours Modula-2 but black on white. False when there is no
    // printer or the printer could not be started or fed a page.
    bool print(std::string_view documentBytes, const QFont &font, int fontPointSize);

private:
    QsciPrinter m_printer;
    DocumentEditor *m_lines;
};
