// The go to line box: a line number, and a column after ":" if wanted.
#include "ui/GoToLineDialog.h"

#include "core/platform/Platform.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <climits>

namespace {

// Turns typed text into a line and a column, and closes with a result only on a well-formed entry.
// The button and Enter both reach the overridden accept(), which hands the text to parsePlace()
// and stores the result in m_place before QDialog::accept() ends the box; place() therefore holds
// the user's choice only after an accepted run. The line count is shown in the label but limits
// nothing here: 9999 is accepted for a document of 10 lines.
int numberOf(const QString &digits)
{
    bool ok = false;
    // Read in 64 bits so that 3000000000 is seen to exceed INT_MAX; digits too many even for that
    // fail to convert and give INT_MAX as well.
    const qlonglong n = digits.toLongLong(&ok);
    return !ok || n > INT_MAX ? INT_MAX : int(n);
}

} // namespace

GoToLineDialog::GoToLineDialog(int lineCount, QWidget *parent)
    : QDialog(parent)
    , m_edit(new QLineEdit(this))
{
    setObjectName("GoToLineDialog");
    setWindowTitle("Ir a la línea");
    setModal(true);

    auto *label = new QLabel(QString("&Línea (1 - %1), o línea:columna:").arg(lineCount), this);
    label->setBuddy(m_edit);
    m_edit->setObjectName("edLine");
    m_edit->setMinimumWidth(120);
    auto *go = new QPushButton("Ir", this);
    go->setObjectName("bbtGo");
    go->setDefault(true);
    auto *cancel = new QPushButton("Cancelar", this);
    cancel->setObjectName("bbtCancel");

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(go, &QPushButton::clicked, this, &GoToLineDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<GoToLineDialog::Place> GoToLineDialog::parsePlace(const QString &text)
{
    // Anchored at both ends, so "12:", "-3" and "12 5" do not match.
    static const QRegularExpression form(QStringLiteral("^\\s*([0-9]+)\\s*(?::\\s*([0-9]+)\\s*)?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const Place place{numberOf(match.captured(1)), match.hasCaptured(2) ? numberOf(match.captured(2)) : 1};
    // "0" and "3:0" fit the pattern and are turned down only here.
    if (place.line < 1 || place.column < 1)
        return std::nullopt;
    return place;
}

void GoToLineDialog::accept()
{
    const auto place = parsePlace(m_edit->text());
    if (!place) {
        zelkated::platform::informationBeep();
        m_edit->selectAll();
        m_edit->setFocus();
        return;
    }
    m_place = *place;
    QDialog::accept();
}
