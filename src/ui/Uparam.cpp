// The run-parameters window: the words the run command passes to the built program.
#include "ui/Uparam.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QValidator>

TfrmParams *frmParams = nullptr;

namespace {

// The box holds one line: a pasted line break would show as nothing and let
// what follows it run as a command of its own, so it becomes a blank.
class OneLine : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        for (QChar &c : input) {
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        return Acceptable;
    }
};

} // namespace

TfrmParams::TfrmParams(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmParams");
    setWindowTitle("Parámetros");
    setFont(QFont("MS Sans Serif", 8));
    setFixedSize(261, 104);
    move(275, 109);

    Label1 = new QLabel("Introduce parámetros ejecución", this);
    Label1->setObjectName("Label1");
    QFont labelFont("MS Sans Serif");
    labelFont.setPixelSize(16);
    labelFont.setBold(true);
    // The design's font fits the label; a wider stand-in for it is drawn
    // smaller until the whole caption shows.
    while (labelFont.pixelSize() > 8 && QFontMetrics(labelFont).horizontalAdvance(Label1->text()) > 255)
        labelFont.setPixelSize(labelFont.pixelSize() - 1);
    Label1->setFont(labelFont);
    QPalette navy = Label1->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    Label1->setPalette(navy);
    Label1->setGeometry(0, 8, 255, 20);

    edParams = new QLineEdit(this);
    edParams->setObjectName("edParams");
    edParams->setGeometry(8, 40, 249, 21);
    edParams->setValidator(new OneLine(edParams));

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), "OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(88, 72, 75, 25);
    // Enter in the text box presses it.
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });

    setTabOrder(edParams, BitBtn1);
}

void TfrmParams::BitBtn1Click(QObject *)
{
    // The close box hides the window as well (a dialog is hidden, not
    // destroyed, when closed): the text stays for the next run.
    hide();
}
