// The print component: the print settings, made once, and the lines and font of the document printed last.
#include "ui/DocumentPrinter.h"

#include "editor/DocumentEditor.h"
#include "editor/Modula2Lexer.h"

#include <QMarginsF>
#include <QPainter>
#include <QPrinterInfo>

DocumentPrinter::DocumentPrinter(QWidget *window)
    : QObject(window)
    , m_printer(QPrinter::HighResolution)
    , m_lines(new DocumentEditor(window))
{
    setObjectName("SynEditPrint");
    m_lines->setObjectName("SynEditPrintLines");
    m_lines->hide();

    // The body's margins, in millimetres. The header and footer areas
    // (15 mm, Arial 10 pt) lie inside the top and bottom margins and hold no
    // text, so nothing is drawn there.
    m_printer.setFullPage(false);
    m_printer.setPageMargins(QMarginsF(25.0, 25.0, 15.0, 25.0), QPageLayout::Millimeter);
    // No job title: the spooler shows an empty one.
    m_printer.setDocName(QString());
    // A line wider than the page goes on on the next printed line.
    m_printer.setWrapMode(QsciScintilla::WrapWord);

    m_lines->setLexer(new Modula2Lexer(m_lines));
    m_lines->setTabWidth(8);
    // Only a line-number margin would be printed; there is none.
    for (int margin = 0; margin < m_lines->margins(); ++margin)
        m_lines->setMarginWidth(margin, 0);
    // Each token keeps its style's boldness; colours and backgrounds are dropped.
    m_lines->SendScintilla(QsciScintillaBase::SCI_SETPRINTCOLOURMODE, QsciScintillaBase::SC_PRINT_BLACKONWHITE);
}

bool DocumentPrinter::print(std::string_view documentBytes, const QFont &font, int fontPointSize)
{
    // The printer is tried before the document is laid out, which takes
    // seconds for a large one. Without a printer the printer still takes
    // pages and reports success.
    if (m_printer.outputFormat() == QPrinter::NativeFormat && QPrinterInfo::availablePrinters().isEmpty())
        return false;
    QPainter painter;
    if (!painter.begin(&m_printer))
        return false;

    m_lines->setFont(font);
    m_lines->setFontPointSize(fontPointSize);
    m_lines->setDocumentBytes(documentBytes);
    // Lines are coloured only when shown, and these never are.
    m_lines->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    // An empty document is one blank page; QsciPrinter refuses to print it.
    const bool empty = m_lines->SendScintilla(QsciScintillaBase::SCI_GETLENGTH) == 0;
    const bool printed = empty || m_printer.printRange(m_lines, painter);
    return painter.end() && printed;
}
